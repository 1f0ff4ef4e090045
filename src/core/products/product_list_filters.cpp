#include "core/products/product_list_filters.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <string_view>
#include <vector>

#include "core/price_stock/difference_rule.h"
#include "core/products/publication_rules.h"

namespace kalvento::core::products {
namespace {

constexpr const char* kNothingPasses = "0";

// The product's id in the set of products that `rows` (a SELECT of product ids) yields. The set
// is built once per statement; the plus keeps the planner walking the list order and looking
// each walked product up in it, instead of sorting every product of the set.
std::string among(const std::string& rows) { return fmt::format("+p.id IN ({})", rows); }

// Whether `table` has a row naming the product in its `product_id` for which `condition` holds.
// For the whole catalog the rows are read through `rows_index` when one is named: an index of
// just the rows that meet the condition (core/database/workload_indexes), which the planner,
// knowing nothing of its size, would not choose itself.
std::string has_row(FilterForm form, const char* table, const char* alias,
                    const std::string& condition, const char* rows_index = nullptr) {
  if (form == FilterForm::PerProduct) {
    return fmt::format("EXISTS (SELECT 1 FROM {0} {1} WHERE {1}.product_id = p.id AND ({2}))",
                       table, alias, condition);
  }
  const std::string indexed = rows_index ? fmt::format(" INDEXED BY {}", rows_index) : "";
  return among(fmt::format("SELECT {1}.product_id FROM {0} {1}{3} WHERE {2}", table, alias,
                           condition, indexed));
}

constexpr AbsenceSet kNoImage{"product_images", "idx_product_images_product_variant_sort", 7};
constexpr AbsenceSet kNoPublication{"product_marketplace_syncs",
                                    "idx_product_marketplace_syncs_product", 8};

// The products that have no row in the set's table naming them in its `product_id`. Probed once
// per product in the list's order, the other table's index is read in no order at all (change
// times do not follow ids): fine for the newest products, too slow for the whole catalog, whose
// products without rows are found beforehand in one merge of two indexes (products_without_rows).
std::string without_rows_in(FilterForm form, const AbsenceSet& set) {
  if (form == FilterForm::PerProduct) {
    return fmt::format("NOT EXISTS (SELECT 1 FROM {} o WHERE o.product_id = p.id)", set.table);
  }
  return fmt::format("+p.id IN (SELECT value FROM json_each(?{}))", set.parameter);
}

// A product without a text has no mapping; one with a text has none when no mapping names the
// text trimmed (mappings store their sources trimmed). Mapping sources are never null, so NOT IN
// reads as "no mapping names it". For the whole catalog, whether a mapping names a text is decided
// once per distinct text, read in order from the text's index, and the products of the unmapped
// texts are then found through that index too: no product row is read.
std::string without_mapping(FilterForm form, const char* column, const char* mapped_sources) {
  if (form == FilterForm::PerProduct) {
    return fmt::format("(p.{0} IS NULL OR trim_whitespace(p.{0}) NOT IN ({1}))", column,
                       mapped_sources);
  }
  return among(fmt::format(R"(
      SELECT q.id FROM products q WHERE q.{0} IS NULL
      UNION ALL
      SELECT q.id FROM products q WHERE q.{0} IN (
        SELECT t.{0} FROM products t WHERE t.{0} IS NOT NULL GROUP BY t.{0}
        HAVING trim_whitespace(t.{0}) NOT IN ({1})))",
                           column, mapped_sources));
}

constexpr const char* kMappedCategories = R"(
  SELECT cm.source_category_path FROM category_mappings cm
  JOIN marketplaces cmm ON cmm.id = cm.marketplace_id
  WHERE cmm.code = 'trendyol' AND cm.is_active = 1)";
constexpr const char* kMappedBrands = R"(
  SELECT bm.source_brand FROM brand_mappings bm
  JOIN marketplaces bmm ON bmm.id = bm.marketplace_id
  WHERE bmm.code = 'trendyol' AND bm.is_approved = 1)";

std::string category_missing(FilterForm form) {
  return without_mapping(form, "category_path", kMappedCategories);
}
std::string brand_missing(FilterForm form) { return without_mapping(form, "brand", kMappedBrands); }

std::string some_variant(FilterForm form, const char* condition, const char* rows_index = nullptr) {
  return has_row(form, "product_variants", "v", condition, rows_index);
}

// A marketplace state is defined on the product's publication summary: lists joined over its
// records, of which a list "contains" a word when the word occurs anywhere in its text and "has
// the element" x when x is one whole element. Every state but "not_sent" needs a record, and each
// of its tests holds for a joined list exactly when it holds for one record's value (a word or
// element without commas never spans two records), so a state is tested record by record rather
// than on summaries of every product. One difference is deliberate: LIKE's "_" in "on_sale" used
// to match the comma between the statuses "on" and "sale" of two records, which no status means.
std::string contains(std::string_view value, std::string_view word) {
  return fmt::format("{} LIKE '%{}%'", value, word);
}

std::string has_element(std::string_view value, std::string_view element) {
  return fmt::format("',' || {} || ',' LIKE '%,{},%'", value, element);
}

std::string some_record(FilterForm form, const std::vector<std::string>& terms) {
  return has_row(form, "product_marketplace_syncs", "r",
                 fmt::format("{}", fmt::join(terms, " OR ")));
}

std::string published_condition(FilterForm form) {
  std::vector<std::string> terms;
  for (const std::string_view status : kOnSaleListingStatuses) {
    terms.push_back(has_element("COALESCE(r.marketplace_listing_status, '-')", status));
  }
  for (const char* word : {"success", "matched", "imported"}) {
    terms.push_back(contains("r.last_publish_status", word));
  }
  return some_record(form, terms);
}

// States that look for words in the price/stock statuses and the last publish statuses.
std::string words_condition(FilterForm form, std::initializer_list<const char*> price_stock_words,
                            std::initializer_list<const char*> last_status_words) {
  std::vector<std::string> terms;
  for (const char* word : price_stock_words) {
    terms.push_back(contains("r.last_price_stock_status", word));
  }
  for (const char* word : last_status_words) {
    terms.push_back(contains("r.last_publish_status", word));
  }
  return some_record(form, terms);
}

std::string managed_condition(FilterForm form) {
  return some_record(form, {has_element("COALESCE(CAST(r.is_managed AS TEXT), '1')", "1")});
}

// The flags' element "0": a record whose flag, never null, is 0 (the column holds integers).
std::string unmanaged_condition(FilterForm form) {
  return has_row(form, "product_marketplace_syncs", "r", "r.is_managed = 0",
                 "idx_product_marketplace_syncs_unmanaged");
}

std::string price_stock_difference(FilterForm form) {
  if (form == FilterForm::PerProduct) {
    return fmt::format("EXISTS ({})", price_stock::price_stock_difference_products_sql("p.id"));
  }
  return among(price_stock::price_stock_difference_products_sql());
}

}  // namespace

std::optional<AbsenceSet> issue_absence(const std::string& issue) {
  if (issue == "image_missing") return kNoImage;
  return std::nullopt;
}

std::optional<AbsenceSet> marketplace_absence(const std::string& state) {
  if (state == "not_sent") return kNoPublication;
  return std::nullopt;
}

std::string issue_condition(const std::string& issue, FilterForm form) {
  if (issue == "category_missing") return category_missing(form);
  if (issue == "brand_missing") return brand_missing(form);
  if (issue == "catalog_pending") {
    return fmt::format("({} OR {})", category_missing(form), brand_missing(form));
  }
  if (issue == "image_missing") return without_rows_in(form, kNoImage);
  if (issue == "price_missing") {
    return some_variant(form, "v.sale_price IS NULL OR v.sale_price <= 0",
                        "idx_product_variants_missing_price");
  }
  if (issue == "stock_problem") {
    return some_variant(form, "v.stock_quantity < 0", "idx_product_variants_negative_stock");
  }
  // A barcode that trims to nothing is made of blanks only, and those sort before "!": the
  // barcode index finds them without trimming every variant's barcode.
  if (issue == "barcode_missing") {
    return some_variant(form, "v.barcode IS NULL OR (v.barcode < '!' AND TRIM(v.barcode) = '')");
  }
  return kNothingPasses;
}

std::string marketplace_condition(const std::string& state, FilterForm form) {
  // The count of distinct marketplaces is 0 exactly when the product has no record, since a
  // record's marketplace is never null.
  if (state == "not_sent") return without_rows_in(form, kNoPublication);
  if (state == "published") return published_condition(form);
  if (state == "price_stock_pending") {
    return words_condition(form, {"pending", "submitted"}, {"pending"});
  }
  if (state == "price_stock_diff") return price_stock_difference(form);
  if (state == "managed") return managed_condition(form);
  if (state == "unmanaged") return unmanaged_condition(form);
  if (state == "error") return words_condition(form, {"failed"}, {"failed", "error"});
  return kNothingPasses;
}

}  // namespace kalvento::core::products
