#include "core/products/product_list.h"

#include <fmt/format.h>

#include <optional>
#include <string>
#include <utility>

#include "core/database/sql_values.h"
#include "core/products/product_list_filters.h"
#include "core/products/product_marketplace_summary.h"
#include "core/shared/currency_code.h"
#include "core/shared/search_text.h"
#include "core/shared/trim.h"
#include "core/shared/unicode_case.h"

namespace kalvento::core::products {
namespace {

using database::optional_double;
using database::optional_int64;
using database::optional_text;

constexpr int kListLimit = 200;
constexpr int kVariantLimit = 500;

// The parameters of the filters that compare a value: ?1 status, ?2 feed source, ?3 and ?4 the
// search's LIKE and GLOB patterns (shared::search_patterns), which together ignore letter case by
// Turkish rules where LIKE alone folds ASCII letters only; ?5 and ?6 end the walk among the newest
// products; ?7 and ?8 hold the products without images and without publication records. Every
// other filter is a fixed condition chosen by its name. Status and source are marked with a unary
// plus so that the planner walks the list order (see list_sql) rather than their own indexes, which
// would make it sort every product of a common status or source. The supplier's and the feed
// source's names are matched once per supplier and source, not once per product.
constexpr const char* kStatusCondition = "+p.status = ?1";
constexpr const char* kSourceCondition = "+p.xml_source_id = ?2";
constexpr const char* kQueryCondition = R"((
  search_match(?3, ?4, p.name, p.brand, p.category_path, p.external_product_code, p.group_code)
  OR p.supplier_id IN (SELECT id FROM suppliers WHERE name LIKE ?3 AND name GLOB ?4)
  OR p.xml_source_id IN (SELECT id FROM xml_sources WHERE name LIKE ?3 AND name GLOB ?4)))";

// The request as the list reads it: texts trimmed (blank is absent), the two named checks
// lower-cased.
ProductListRequest normalized(const ProductListRequest& request) {
  ProductListRequest out;
  out.query = shared::trimmed_non_empty(request.query);
  if (out.query) shared::ensure_search_length(*out.query);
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

// The summaries of the listed products. The total stock is summed as a real and turned back into
// an integer, so a sum beyond the integer range reads as the largest integer instead of failing
// the whole list.
constexpr const char* kVariantSummary = R"(
      SELECT product_id, COUNT(*) AS variant_count,
             CAST(TOTAL(stock_quantity) AS INTEGER) AS total_stock,
             MIN(sale_price) AS min_sale_price, MAX(sale_price) AS max_sale_price,
             MIN(currency) AS currency
      FROM product_variants
      WHERE product_id IN (SELECT id FROM listed)
      GROUP BY product_id)";

std::string marketplace_summary() {
  return fmt::format(R"(
      SELECT pms.product_id, {}
      FROM product_marketplace_syncs pms
      LEFT JOIN marketplaces m ON m.id = pms.marketplace_id
      WHERE pms.product_id IN (SELECT id FROM listed)
      GROUP BY pms.product_id)",
                     marketplace_summary_columns());
}

// The page of products is chosen first and the summaries are then computed for its products
// only. Without a search or a filter that looks at other tables, the choice walks the products
// newest change first through the list-order index, which also holds each product's supplier, feed
// source and status, and stops at the 200th product that passes: status and source need nothing of
// the product's own row, so even a walk over the whole catalog stays short.
//
// A search or such a filter is first tried on the newest products alone, each tested on its own
// (FilterForm::PerProduct) on the same walk, which ends at the oldest of them (?5, ?6: its change
// time and id): when it passes one product in a hundred or more, the page is found there in a few
// milliseconds. Otherwise the whole catalog is searched (PageSearch::WholeCatalog):
// the filters look each walked product up in sets of ids built once, and a search reads the table
// in its own order once and keeps the newest 200, since fetching the row of every walked product
// out of table order would cost more; the ordering term is then marked so that the index is not
// used.
std::string list_sql(const ProductListRequest& filters, PageSearch search, bool bounded) {
  const FilterForm form =
      search == PageSearch::NewestProducts ? FilterForm::PerProduct : FilterForm::ProductSet;
  std::string conditions;
  const auto add = [&conditions](const std::string& condition) {
    conditions += "\n      AND " + condition;
  };
  if (bounded) add("(p.updated_at, p.id) >= (?5, ?6)");
  if (filters.status) add(kStatusCondition);
  if (filters.xml_source_id) add(kSourceCondition);
  if (filters.query) add(kQueryCondition);
  if (filters.issue_filter) add(issue_condition(*filters.issue_filter, form));
  if (filters.marketplace_status) add(marketplace_condition(*filters.marketplace_status, form));

  const bool table_order = search == PageSearch::WholeCatalog && filters.query.has_value();

  return fmt::format(R"(
    WITH listed AS (
      SELECT p.id
      FROM products p
      JOIN suppliers s ON s.id = p.supplier_id
      JOIN xml_sources xs ON xs.id = p.xml_source_id
      WHERE 1{0}
      ORDER BY {1}p.updated_at DESC, p.id DESC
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
           mp.marketplace_managed_flags, mp.marketplace_sale_closed_flags,
           mp.marketplace_last_seen_at,
           p.last_seen_at, p.updated_at
    FROM listed
    JOIN products p ON p.id = listed.id
    JOIN suppliers s ON s.id = p.supplier_id
    JOIN xml_sources xs ON xs.id = p.xml_source_id
    LEFT JOIN ({3}) pv ON pv.product_id = p.id
    LEFT JOIN ({4}) mp ON mp.product_id = p.id
    ORDER BY p.updated_at DESC, p.id DESC)",
                     conditions, table_order ? "+" : "", kListLimit, kVariantSummary,
                     marketplace_summary());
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
  if (item.currency) item.currency = shared::currency_code(*item.currency);
  item.marketplace = read_marketplace_summary(row, 26);
  item.last_seen_at = optional_text(row.getColumn(38));
  item.updated_at = row.getColumn(39).getString();
  return item;
}

// The change time and id of the oldest of the newest `count` products, where the walk among them
// ends; none when the catalog holds fewer.
std::optional<std::pair<std::string, std::int64_t>> oldest_of_newest(SQLite::Database& db,
                                                                     int count) {
  SQLite::Statement query(
      db,
      "SELECT updated_at, id FROM products ORDER BY updated_at DESC, id DESC LIMIT 1 OFFSET ?1");
  query.bind(1, count - 1);
  if (!query.executeStep()) return std::nullopt;
  return std::pair{query.getColumn(0).getString(), query.getColumn(1).getInt64()};
}

// The ids of the products that no row of the set's table names, as a JSON array: the products'
// ids and the table's product ids are each read in order from an index and merged, one pass over
// each index (1,000,000 products every one of which has an image: the "image_missing" list 403 ms
// probing the images product by product, 294 ms merged).
std::string products_without_rows(SQLite::Database& db, const AbsenceSet& set) {
  SQLite::Statement products(
      db, "SELECT id FROM products INDEXED BY idx_products_source_by_id ORDER BY id");
  SQLite::Statement named(db, fmt::format("SELECT product_id FROM {} INDEXED BY {} ORDER BY "
                                          "product_id",
                                          set.table, set.product_index));
  std::string ids = "[";
  bool more_named = named.executeStep();
  while (products.executeStep()) {
    const std::int64_t id = products.getColumn(0).getInt64();
    while (more_named && named.getColumn(0).getInt64() < id) more_named = named.executeStep();
    if (more_named && named.getColumn(0).getInt64() == id) continue;
    if (ids.size() > 1) ids += ',';
    ids += std::to_string(id);
  }
  return ids + "]";
}

std::vector<ProductListItemDto> read_page(SQLite::Database& db, const ProductListRequest& filters,
                                          PageSearch search, int newest_products) {
  const auto end =
      search == PageSearch::NewestProducts ? oldest_of_newest(db, newest_products) : std::nullopt;
  // The whole catalog's products without images or without publication records, found first; no
  // product passes when there are none, and the list is not walked.
  std::vector<std::pair<int, std::string>> absent;
  if (search == PageSearch::WholeCatalog) {
    for (const std::optional<AbsenceSet>& set :
         {filters.issue_filter ? issue_absence(*filters.issue_filter) : std::nullopt,
          filters.marketplace_status ? marketplace_absence(*filters.marketplace_status)
                                     : std::nullopt}) {
      if (!set) continue;
      absent.emplace_back(set->parameter, products_without_rows(db, *set));
      if (absent.back().second == "[]") return {};
    }
  }
  SQLite::Statement query(db, list_sql(filters, search, end.has_value()));
  if (end) {
    query.bind(5, end->first);
    query.bind(6, end->second);
  }
  for (const auto& [parameter, ids] : absent) query.bind(parameter, ids);
  if (filters.status) query.bind(1, *filters.status);
  if (filters.xml_source_id) query.bind(2, *filters.xml_source_id);
  if (filters.query) {
    const shared::SearchPatterns search_text = shared::search_patterns(*filters.query);
    query.bind(3, search_text.like);
    query.bind(4, search_text.glob);
  }
  std::vector<ProductListItemDto> items;
  while (query.executeStep()) items.push_back(read_list_item(query));
  return items;
}

}  // namespace

std::vector<ProductListItemDto> list_products_page(const ProfileScope& profile,
                                                   const ProductListRequest& request,
                                                   PageSearch search, int newest_products) {
  const ProductListRequest filters = normalized(request);
  std::vector<ProductListItemDto> items;
  {
    database::PooledConnection db = profile.catalog_db()->acquire();
    items = read_page(*db, filters, search, newest_products);
  }
  apply_profile_marketplace_overlay(profile, items);
  return items;
}

std::vector<ProductListItemDto> list_products(const ProfileScope& profile,
                                              const ProductListRequest& request) {
  const ProductListRequest filters = normalized(request);
  const bool looks_beyond_list_order =
      filters.query || filters.issue_filter || filters.marketplace_status;
  std::vector<ProductListItemDto> items;
  {
    database::PooledConnection db = profile.catalog_db()->acquire();
    // A page found among the newest products is the page of the whole catalog: they are the
    // first of the list's order. One that is not full says only that few of them pass.
    if (looks_beyond_list_order) {
      items = read_page(*db, filters, PageSearch::NewestProducts, kNewestProducts);
    }
    if (items.size() < static_cast<std::size_t>(kListLimit)) {
      items = read_page(*db, filters, PageSearch::WholeCatalog, kNewestProducts);
    }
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
