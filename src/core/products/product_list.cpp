#include "core/products/product_list.h"

#include <fmt/format.h>
#include <sqlite3.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "core/database/connection.h"
#include "core/database/sql_values.h"
#include "core/products/product_list_filters.h"
#include "core/products/product_marketplace_summary.h"
#include "core/shared/currency_code.h"
#include "core/shared/fan_out.h"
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
// The parts a search over the whole catalog is read in side by side, each on a connection of its
// own: one fewer than the pool may open, so that the other commands still find one.
constexpr std::size_t kSearchParts = database::Pool::kMaxConnections - 1;

// The parameters of the filters that compare a value: ?1 status, ?2 feed source, ?3 and ?4 the
// search's LIKE and GLOB patterns (shared::search_patterns), which together ignore letter case by
// Turkish rules where LIKE alone folds ASCII letters only; ?5 and ?6 end the walk among the newest
// products; ?7 and ?8 hold the products without images and without publication records; ?9 and
// ?10 bound a part of a search over the whole catalog, and ?11 holds the page it found. Every
// other filter is a fixed condition chosen by its name. Status and source are marked with a unary
// plus so that the planner walks the list order (see listed_sql) rather than their own indexes,
// which would make it sort every product of a common status or source. The supplier's and the
// feed source's names are matched once per supplier and source, not once per product.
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
// A search or such a filter is first tried on the newest 10,000 products alone, each tested on its
// own (FilterForm::PerProduct) on the same walk, which ends at the oldest of them (?5, ?6: its
// change time and id): when it passes one product in fifty or more, the page is found there in a
// few milliseconds. Otherwise the whole catalog is searched (PageSearch::WholeCatalog): the
// filters look each walked product up in sets of ids built once. A search reads the table in its
// own order instead and keeps the newest 200, since fetching the row of every walked product out
// of table order would cost more; the ordering term is then marked so that the index is not used
// (searched_page_ids).
//
// The newest 200 products that pass, as rows of id and change time; `bound` is one condition
// more, or none.
std::string listed_sql(const ProductListRequest& filters, FilterForm form, const char* bound,
                       bool table_order) {
  std::string conditions;
  const auto add = [&conditions](const std::string& condition) {
    conditions += "\n      AND " + condition;
  };
  if (bound != nullptr) add(bound);
  if (filters.status) add(kStatusCondition);
  if (filters.xml_source_id) add(kSourceCondition);
  if (filters.query) add(kQueryCondition);
  if (filters.issue_filter) add(issue_condition(*filters.issue_filter, form));
  if (filters.marketplace_status) add(marketplace_condition(*filters.marketplace_status, form));
  return fmt::format(R"(
      SELECT p.id, p.updated_at
      FROM products p
      JOIN suppliers s ON s.id = p.supplier_id
      JOIN xml_sources xs ON xs.id = p.xml_source_id
      WHERE 1{}
      ORDER BY {}p.updated_at DESC, p.id DESC
      LIMIT {})",
                     conditions, table_order ? "+" : "", kListLimit);
}

// The page's rows with their summaries, for the products `listed` names in its first column.
std::string page_sql(const std::string& listed) {
  return fmt::format(R"(
    WITH listed AS ({})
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
    LEFT JOIN ({}) pv ON pv.product_id = p.id
    LEFT JOIN ({}) mp ON mp.product_id = p.id
    ORDER BY p.updated_at DESC, p.id DESC)",
                     listed, kVariantSummary, marketplace_summary());
}

void bind_filters(SQLite::Statement& query, const ProductListRequest& filters) {
  if (filters.status) query.bind(1, *filters.status);
  if (filters.xml_source_id) query.bind(2, *filters.xml_source_id);
  if (filters.query) {
    const shared::SearchPatterns search_text = shared::search_patterns(*filters.query);
    query.bind(3, search_text.like);
    query.bind(4, search_text.glob);
  }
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

// One column of ids read row by row straight from SQLite: a walk over a million rows through
// SQLiteCpp's column objects costs a fair part of the walk itself.
class IdWalk {
 public:
  IdWalk(SQLite::Database& db, const std::string& sql) {
    sqlite3_stmt* prepared = nullptr;
    const int status = sqlite3_prepare_v2(db.getHandle(), sql.c_str(), -1, &prepared, nullptr);
    statement_.reset(prepared);
    if (status != SQLITE_OK) throw SQLite::Exception(db.getHandle(), status);
  }

  // The next row's id; none after the last row.
  std::optional<std::int64_t> next() {
    const int status = sqlite3_step(statement_.get());
    if (status == SQLITE_ROW) return sqlite3_column_int64(statement_.get(), 0);
    if (status != SQLITE_DONE) throw SQLite::Exception(sqlite3_db_handle(statement_.get()), status);
    return std::nullopt;
  }

 private:
  std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> statement_{nullptr, sqlite3_finalize};
};

// The ids of the products that no row of the set's table names, as a JSON array: the products'
// ids and the table's product ids are each read in order from an index and merged, one pass over
// each index (1,000,000 products every one of which has an image: the "image_missing" list 403 ms
// probing the images product by product, 294 ms merged).
std::string products_without_rows(SQLite::Database& db, const AbsenceSet& set) {
  IdWalk products(db, "SELECT id FROM products INDEXED BY idx_products_source_by_id ORDER BY id");
  IdWalk named(db, fmt::format("SELECT product_id FROM {} INDEXED BY {} ORDER BY product_id",
                               set.table, set.product_index));
  std::string ids = "[";
  std::optional<std::int64_t> named_id = named.next();
  while (const std::optional<std::int64_t> id = products.next()) {
    while (named_id && *named_id < *id) named_id = named.next();
    if (named_id == id) continue;
    if (ids.size() > 1) ids += ',';
    ids += std::to_string(*id);
  }
  return ids + "]";
}

std::vector<ProductListItemDto> read_items(SQLite::Statement& query) {
  std::vector<ProductListItemDto> items;
  while (query.executeStep()) items.push_back(read_list_item(query));
  return items;
}

// A search over the whole catalog reads the table in parts side by side, each part a range of ids
// (?9, ?10) read on a connection of its own and keeping its newest 200 products that pass; the
// newest 200 of all parts are the page, given as a JSON array of their ids (1,000,000 products
// and a search that matches none, at a load of 15 on 8 cores: 440-810 ms in one part, 270-390 ms
// in three). The other filters are tested product by product on what the search lets through,
// which is little once the newest products did not fill the page. No part holds a connection
// while it waits for one, so parts never wait on each other.
std::string searched_page_ids(const database::PoolHandle& pool, const ProductListRequest& filters) {
  std::int64_t first = 0;
  std::int64_t last = 0;
  {
    database::PooledConnection db = pool->acquire();
    SQLite::Statement range(*db, "SELECT MIN(id), MAX(id) FROM products");
    range.executeStep();
    if (range.getColumn(0).isNull()) return "[]";
    first = range.getColumn(0).getInt64();
    last = range.getColumn(1).getInt64();
  }
  const std::int64_t span = (last - first) / static_cast<std::int64_t>(kSearchParts) + 1;
  const std::string sql =
      listed_sql(filters, FilterForm::PerProduct, "p.id BETWEEN ?9 AND ?10", true);
  using Entry = std::pair<std::string, std::int64_t>;  // change time, id
  const std::vector<std::vector<Entry>> parts =
      shared::fan_out<std::vector<Entry>>(kSearchParts, kSearchParts, [&](std::size_t part) {
        const auto index = static_cast<std::int64_t>(part);
        database::PooledConnection db = pool->acquire();
        SQLite::Statement query(*db, sql);
        bind_filters(query, filters);
        query.bind(9, first + index * span);
        query.bind(10, part + 1 == kSearchParts ? last : first + (index + 1) * span - 1);
        std::vector<Entry> entries;
        while (query.executeStep()) {
          entries.emplace_back(query.getColumn(1).getString(), query.getColumn(0).getInt64());
        }
        return entries;
      });
  std::vector<Entry> newest;
  for (const std::vector<Entry>& entries : parts) {
    newest.insert(newest.end(), entries.begin(), entries.end());
  }
  std::sort(newest.begin(), newest.end(), std::greater<>());
  if (newest.size() > static_cast<std::size_t>(kListLimit)) newest.resize(kListLimit);
  std::string ids = "[";
  for (const auto& [changed, id] : newest) {
    if (ids.size() > 1) ids += ',';
    ids += std::to_string(id);
  }
  return ids + "]";
}

std::vector<ProductListItemDto> read_page(const database::PoolHandle& pool,
                                          const ProductListRequest& filters, PageSearch search,
                                          int newest_products) {
  if (search == PageSearch::WholeCatalog && filters.query) {
    const std::string ids = searched_page_ids(pool, filters);
    if (ids == "[]") return {};
    database::PooledConnection db = pool->acquire();
    SQLite::Statement query(*db, page_sql("SELECT value AS id FROM json_each(?11)"));
    query.bind(11, ids);
    return read_items(query);
  }
  database::PooledConnection db = pool->acquire();
  const auto end =
      search == PageSearch::NewestProducts ? oldest_of_newest(*db, newest_products) : std::nullopt;
  // The whole catalog's products without images or without publication records, found first; no
  // product passes when there are none, and the list is not walked.
  std::vector<std::pair<int, std::string>> absent;
  if (search == PageSearch::WholeCatalog) {
    for (const std::optional<AbsenceSet>& set :
         {filters.issue_filter ? issue_absence(*filters.issue_filter) : std::nullopt,
          filters.marketplace_status ? marketplace_absence(*filters.marketplace_status)
                                     : std::nullopt}) {
      if (!set) continue;
      absent.emplace_back(set->parameter, products_without_rows(*db, *set));
      if (absent.back().second == "[]") return {};
    }
  }
  const FilterForm form =
      search == PageSearch::NewestProducts ? FilterForm::PerProduct : FilterForm::ProductSet;
  SQLite::Statement query(
      *db, page_sql(listed_sql(filters, form, end ? "(p.updated_at, p.id) >= (?5, ?6)" : nullptr,
                               false)));
  if (end) {
    query.bind(5, end->first);
    query.bind(6, end->second);
  }
  for (const auto& [parameter, ids] : absent) query.bind(parameter, ids);
  bind_filters(query, filters);
  return read_items(query);
}

}  // namespace

std::vector<ProductListItemDto> list_products_page(const ProfileScope& profile,
                                                   const ProductListRequest& request,
                                                   PageSearch search, int newest_products) {
  std::vector<ProductListItemDto> items =
      read_page(profile.catalog_db(), normalized(request), search, newest_products);
  apply_profile_marketplace_overlay(profile, items);
  return items;
}

std::vector<ProductListItemDto> list_products(const ProfileScope& profile,
                                              const ProductListRequest& request) {
  const ProductListRequest filters = normalized(request);
  const bool looks_beyond_list_order =
      filters.query || filters.issue_filter || filters.marketplace_status;
  const database::PoolHandle catalog = profile.catalog_db();
  std::vector<ProductListItemDto> items;
  // A page found among the newest products is the page of the whole catalog: they are the first
  // of the list's order. One that is not full says only that few of them pass.
  if (looks_beyond_list_order) {
    items = read_page(catalog, filters, PageSearch::NewestProducts, kNewestProducts);
  }
  if (items.size() < static_cast<std::size_t>(kListLimit)) {
    items = read_page(catalog, filters, PageSearch::WholeCatalog, kNewestProducts);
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
