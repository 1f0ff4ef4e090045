#include "core/products/product_list.h"

#include <fmt/format.h>

#include <string>

#include "core/database/sql_values.h"
#include "core/products/product_marketplace_summary.h"
#include "core/products/publication_rules.h"
#include "core/shared/trim.h"
#include "core/shared/unicode_case.h"

namespace kalvento::core::products {
namespace {

using database::optional_double;
using database::optional_int64;
using database::optional_text;

constexpr int kListLimit = 200;
constexpr int kVariantLimit = 500;

// The parameters of the filters that compare a value: ?1 status, ?2 feed source, ?3 pattern.
// Every other filter is a fixed condition chosen by its name.
constexpr const char* kStatusCondition = "p.status = ?1";
constexpr const char* kSourceCondition = "p.xml_source_id = ?2";
constexpr const char* kQueryCondition = R"((
  p.name LIKE ?3 OR p.brand LIKE ?3 OR p.category_path LIKE ?3
  OR p.external_product_code LIKE ?3 OR p.group_code LIKE ?3
  OR s.name LIKE ?3 OR xs.name LIKE ?3))";
constexpr const char* kNothingPasses = "0";

// Mapping sources are never null, so NOT IN reads as "no mapping names it"; a product without a
// category (or brand) has none. Mappings store their sources trimmed, so the product's text is
// trimmed the same way before it is compared. The sets are built once per statement, not looked
// up per product.
constexpr const char* kCategoryMissing = R"((p.category_path IS NULL
  OR trim_whitespace(p.category_path) NOT IN (
  SELECT cm.source_category_path FROM category_mappings cm
  JOIN marketplaces cmm ON cmm.id = cm.marketplace_id
  WHERE cmm.code = 'trendyol' AND cm.is_active = 1)))";
constexpr const char* kBrandMissing = R"((p.brand IS NULL
  OR trim_whitespace(p.brand) NOT IN (
  SELECT bm.source_brand FROM brand_mappings bm
  JOIN marketplaces bmm ON bmm.id = bm.marketplace_id
  WHERE bmm.code = 'trendyol' AND bm.is_approved = 1)))";

// Each check reads its table once, as a set, rather than once per product: product_images has
// no index on product_id.
std::string issue_condition(const std::string& issue) {
  if (issue == "category_missing") return kCategoryMissing;
  if (issue == "brand_missing") return kBrandMissing;
  if (issue == "catalog_pending") return fmt::format("({} OR {})", kCategoryMissing, kBrandMissing);
  if (issue == "image_missing") return "p.id NOT IN (SELECT product_id FROM product_images)";
  if (issue == "price_missing") {
    return R"(p.id IN (SELECT product_id FROM product_variants
                       WHERE sale_price IS NULL OR sale_price <= 0))";
  }
  if (issue == "stock_problem") {
    return "p.id IN (SELECT product_id FROM product_variants WHERE stock_quantity < 0)";
  }
  if (issue == "barcode_missing") {
    return R"(p.id IN (SELECT product_id FROM product_variants
                       WHERE barcode IS NULL OR TRIM(barcode) = ''))";
  }
  return kNothingPasses;
}

// "Contains" tests a joined list's text; "has the element" tests whole elements by matching the
// list with a comma added at both ends.
std::string marketplace_condition(const std::string& state) {
  constexpr const char* kSent = "COALESCE(mp.marketplace_sync_count, 0) > 0";
  if (state == "not_sent") return "COALESCE(mp.marketplace_sync_count, 0) = 0";
  if (state == "published") {
    std::string on_sale;
    for (const std::string_view status : kOnSaleListingStatuses) {
      on_sale += fmt::format(
          "',' || COALESCE(mp.marketplace_listing_statuses, '') || ',' LIKE '%,{},%'\n      OR ",
          status);
    }
    return fmt::format(R"(({} AND (
      {}mp.marketplace_last_statuses LIKE '%success%'
      OR mp.marketplace_last_statuses LIKE '%matched%'
      OR mp.marketplace_last_statuses LIKE '%imported%')))",
                       kSent, on_sale);
  }
  if (state == "price_stock_pending") {
    return fmt::format(R"(({} AND (
      mp.price_stock_statuses LIKE '%pending%' OR mp.price_stock_statuses LIKE '%submitted%'
      OR mp.marketplace_last_statuses LIKE '%pending%')))",
                       kSent);
  }
  if (state == "price_stock_diff") {
    return fmt::format(R"(EXISTS (
      SELECT 1 FROM product_marketplace_syncs d
      WHERE d.product_id = p.id AND COALESCE(d.is_managed, 1) = 1
        AND ((d.marketplace_sale_price IS NOT NULL
              AND pv.min_sale_price IS NOT NULL AND pv.max_sale_price IS NOT NULL
              AND (d.marketplace_sale_price < pv.min_sale_price - {0}
                   OR d.marketplace_sale_price > pv.max_sale_price + {0}))
             OR (d.marketplace_stock_quantity IS NOT NULL
                 AND d.marketplace_stock_quantity <> COALESCE(pv.total_stock, 0)))))",
                       kPriceTolerance);
  }
  if (state == "managed" || state == "unmanaged") {
    return fmt::format(
        "({} AND ',' || COALESCE(mp.marketplace_managed_flags, '') || ',' LIKE '%,{},%')", kSent,
        state == "managed" ? "1" : "0");
  }
  if (state == "error") {
    return fmt::format(R"(({} AND (
      mp.price_stock_statuses LIKE '%failed%' OR mp.marketplace_last_statuses LIKE '%failed%'
      OR mp.marketplace_last_statuses LIKE '%error%')))",
                       kSent);
  }
  return kNothingPasses;
}

// The request as the list reads it: texts trimmed (blank is absent), the pattern wrapped in
// wildcards, the two named checks lower-cased.
ProductListRequest normalized(const ProductListRequest& request) {
  ProductListRequest out;
  out.query = shared::trimmed_non_empty(request.query);
  if (out.query) out.query = "%" + *out.query + "%";
  out.status = shared::trimmed_non_empty(request.status);
  out.marketplace_status = shared::trimmed_non_empty(request.marketplace_status);
  if (out.marketplace_status) {
    out.marketplace_status = shared::default_lowercase(*out.marketplace_status);
  }
  out.issue_filter = shared::trimmed_non_empty(request.issue_filter);
  if (out.issue_filter) out.issue_filter = shared::default_lowercase(*out.issue_filter);
  out.xml_source_id = request.xml_source_id;
  return out;
}

// The summaries per product over the rows that `scope` admits: every row, or those of the
// listed products.
constexpr const char* kEveryProduct = "";
constexpr const char* kListedProducts = "WHERE product_id IN (SELECT id FROM listed)";

std::string variant_summary(const char* scope) {
  return fmt::format(R"(
      SELECT product_id, COUNT(*) AS variant_count, SUM(stock_quantity) AS total_stock,
             MIN(sale_price) AS min_sale_price, MAX(sale_price) AS max_sale_price,
             MIN(currency) AS currency
      FROM product_variants
      {}
      GROUP BY product_id)",
                     scope);
}

std::string marketplace_summary(const char* scope) {
  return fmt::format(R"(
      SELECT pms.product_id, {},
             GROUP_CONCAT(DISTINCT pms.last_price_stock_status) AS price_stock_statuses
      FROM product_marketplace_syncs pms
      LEFT JOIN marketplaces m ON m.id = pms.marketplace_id
      {}
      GROUP BY pms.product_id)",
                     kMarketplaceSummaryColumns, scope);
}

// The page of products is chosen first and the summaries are then computed for its products
// only. Only the publication-state filters read summaries, so only they make the choice join
// those of every product: the publication summary, and for the price comparison the variants'.
std::string list_sql(const ProductListRequest& filters) {
  std::string conditions;
  const auto add = [&conditions](const std::string& condition) {
    conditions += "\n      AND " + condition;
  };
  if (filters.status) add(kStatusCondition);
  if (filters.xml_source_id) add(kSourceCondition);
  if (filters.query) add(kQueryCondition);
  if (filters.issue_filter) add(issue_condition(*filters.issue_filter));
  std::string summaries_for_choice;
  if (filters.marketplace_status) {
    add(marketplace_condition(*filters.marketplace_status));
    if (*filters.marketplace_status == "price_stock_diff") {
      summaries_for_choice = fmt::format("LEFT JOIN ({}) pv ON pv.product_id = p.id\n      ",
                                         variant_summary(kEveryProduct));
    }
    summaries_for_choice += fmt::format("LEFT JOIN ({}) mp ON mp.product_id = p.id",
                                        marketplace_summary(kEveryProduct));
  }

  return fmt::format(R"(
    WITH listed AS (
      SELECT p.id
      FROM products p
      JOIN suppliers s ON s.id = p.supplier_id
      JOIN xml_sources xs ON xs.id = p.xml_source_id
      {0}
      WHERE 1{1}
      ORDER BY p.updated_at DESC, p.id DESC
      LIMIT {2})
    SELECT p.id, s.name, xs.name, xs.id, p.external_product_code, p.group_code, p.name,
           p.description, p.brand, p.category_path, p.option_1_name, p.option_2_name,
           p.option_3_name, p.warranty_period_months, p.shipping_time_days, p.cargo_company,
           p.cargo_payment_type, p.product_condition, p.origin_country, p.gtin, p.status,
           COALESCE(pv.variant_count, 0), COALESCE(pv.total_stock, 0), pv.min_sale_price,
           pv.max_sale_price, pv.currency,
           COALESCE(mp.marketplace_sync_count, 0), mp.marketplace_codes, mp.marketplace_names,
           mp.marketplace_last_statuses, mp.marketplace_last_published_at,
           mp.marketplace_sale_prices, mp.marketplace_stock_quantities,
           mp.marketplace_currencies, mp.marketplace_listing_statuses,
           mp.marketplace_managed_flags, mp.marketplace_last_seen_at,
           p.last_seen_at, p.updated_at
    FROM listed
    JOIN products p ON p.id = listed.id
    JOIN suppliers s ON s.id = p.supplier_id
    JOIN xml_sources xs ON xs.id = p.xml_source_id
    LEFT JOIN ({3}) pv ON pv.product_id = p.id
    LEFT JOIN ({4}) mp ON mp.product_id = p.id
    ORDER BY p.updated_at DESC, p.id DESC)",
                     summaries_for_choice, conditions, kListLimit, variant_summary(kListedProducts),
                     marketplace_summary(kListedProducts));
}

ProductListItemDto read_list_item(const SQLite::Statement& row) {
  ProductListItemDto item;
  item.id = row.getColumn(0).getInt64();
  item.supplier_name = row.getColumn(1).getString();
  item.xml_source_name = row.getColumn(2).getString();
  item.xml_source_id = row.getColumn(3).getInt64();
  item.external_product_code = optional_text(row.getColumn(4));
  item.group_code = optional_text(row.getColumn(5));
  item.name = row.getColumn(6).getString();
  item.description = optional_text(row.getColumn(7));
  item.brand = optional_text(row.getColumn(8));
  item.category_path = optional_text(row.getColumn(9));
  item.option_1_name = optional_text(row.getColumn(10));
  item.option_2_name = optional_text(row.getColumn(11));
  item.option_3_name = optional_text(row.getColumn(12));
  item.warranty_period_months = optional_int64(row.getColumn(13));
  item.shipping_time_days = optional_int64(row.getColumn(14));
  item.cargo_company = optional_text(row.getColumn(15));
  item.cargo_payment_type = optional_text(row.getColumn(16));
  item.product_condition = optional_text(row.getColumn(17));
  item.origin_country = optional_text(row.getColumn(18));
  item.gtin = optional_text(row.getColumn(19));
  item.status = row.getColumn(20).getString();
  item.variant_count = row.getColumn(21).getInt64();
  item.total_stock = row.getColumn(22).getInt64();
  item.min_sale_price = optional_double(row.getColumn(23));
  item.max_sale_price = optional_double(row.getColumn(24));
  item.currency = optional_text(row.getColumn(25));
  item.marketplace = read_marketplace_summary(row, 26);
  item.last_seen_at = optional_text(row.getColumn(37));
  item.updated_at = row.getColumn(38).getString();
  return item;
}

}  // namespace

std::vector<ProductListItemDto> list_products(const ProfileScope& profile,
                                              const ProductListRequest& request) {
  const ProductListRequest filters = normalized(request);
  std::vector<ProductListItemDto> items;
  {
    database::PooledConnection db = profile.catalog_db()->acquire();
    SQLite::Statement query(*db, list_sql(filters));
    if (filters.status) query.bind(1, *filters.status);
    if (filters.xml_source_id) query.bind(2, *filters.xml_source_id);
    if (filters.query) query.bind(3, *filters.query);
    while (query.executeStep()) items.push_back(read_list_item(query));
  }
  apply_profile_marketplace_overlay(profile, items);
  return items;
}

// The first image of every listed variant is found in one pass over the images: a lookup per
// variant would read the whole image table once for each of them.
std::vector<ProductVariantDto> list_product_variants(const ProfileScope& profile,
                                                     std::int64_t product_id) {
  database::PooledConnection db = profile.catalog_db()->acquire();
  SQLite::Statement query(*db, fmt::format(R"(
    SELECT {}, first_image.image_url
    FROM product_variants v
    LEFT JOIN (
      SELECT variant_id, image_url,
             ROW_NUMBER() OVER (PARTITION BY variant_id ORDER BY sort_order ASC, id ASC) AS position
      FROM product_images
      WHERE variant_id IN (SELECT id FROM product_variants WHERE product_id = ?1)
    ) first_image ON first_image.variant_id = v.id AND first_image.position = 1
    WHERE v.product_id = ?1
    ORDER BY v.id ASC
    LIMIT {})",
                                           kProductVariantColumns, kVariantLimit));
  query.bind(1, product_id);
  std::vector<ProductVariantDto> variants;
  while (query.executeStep()) variants.push_back(read_product_variant_dto(query));
  return variants;
}

}  // namespace kalvento::core::products
