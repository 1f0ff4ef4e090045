/*
 * Builds a grid of products against marketplace accounts by reading each axis with one query and
 * then filling the cells from two maps keyed by product and marketplace. The axes come first
 * because their ids select the publication rows. Columns come from the profile database and
 * products from the catalog, while publication rows and waiting jobs are again the profile's.
 * Since the maps know marketplaces and not accounts, the final loop copies what it finds into each
 * account's cell and adds the account there.
 */
#include "core/publishing/publication_matrix.h"

#include <SQLiteCpp/Statement.h>
#include <fmt/format.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/database/sql_values.h"
#include "core/job_queue/job_queue.h"
#include "core/price_stock/closed_sales.h"

namespace kalvento::core::publishing {
namespace {

using database::optional_double;
using database::optional_int64;
using database::optional_text;

// Also bounds the statement in read_syncs, which binds one parameter per product: 200 products and
// 6 accounts make 206.
constexpr int kProductLimit = 200;

// Gives one column per account, not per marketplace, so two accounts of one marketplace make two
// columns with the same marketplace_id. The account id as last sort key keeps equal names in a
// steady order.
std::vector<MarketplacePublicationColumnDto> read_columns(SQLite::Database& db) {
  SQLite::Statement query(db, R"(
    SELECT m.id, m.code, m.name, a.id, a.name
    FROM marketplace_accounts a JOIN marketplaces m ON m.id = a.marketplace_id
    WHERE a.is_active = 1 AND m.is_active = 1 AND a.credentials_encrypted IS NOT NULL
      AND TRIM(a.credentials_encrypted) != ''
    ORDER BY m.name, a.name, a.id)");
  std::vector<MarketplacePublicationColumnDto> columns;
  while (query.executeStep()) {
    columns.push_back({query.getColumn(0).getInt64(), query.getColumn(1).getString(),
                       query.getColumn(2).getString(), query.getColumn(3).getInt64(),
                       query.getColumn(4).getString()});
  }
  return columns;
}

// The window of products is chosen first and only its variants are summarised. The SKU and the
// barcode shown are one variant's: the one with the smallest SKU, else the smallest barcode.
std::vector<MarketplacePublicationProductDto> read_products(SQLite::Database& catalog) {
  // Variants are joined as two one-row-per-product sets, so a product with five variants still
  // gives one row. Empty strings become NULL, and sorting on IS NULL puts filled values first: of
  // ('', '111'), ('B2', ''), ('A9', '222') the pair A9 and 222 is shown. A product without
  // variants gets zero counts and NULL prices through the left joins. The outer ORDER BY repeats
  // the inner one because a join does not promise to keep the order of its input.
  SQLite::Statement query(catalog, R"(
    WITH listed AS (
      SELECT id, name, brand, category_path, status, updated_at FROM products
      WHERE status != 'deleted' ORDER BY updated_at DESC, id DESC LIMIT ?1)
    SELECT l.id, l.name, l.brand, l.category_path, i.sku, i.barcode,
           COALESCE(v.variant_count, 0), COALESCE(v.total_stock, 0), v.min_sale_price,
           v.max_sale_price, v.currency, l.status
    FROM listed l
    LEFT JOIN (
      SELECT product_id, COUNT(id) AS variant_count, SUM(stock_quantity) AS total_stock,
             MIN(sale_price) AS min_sale_price, MAX(sale_price) AS max_sale_price,
             MIN(currency) AS currency
      FROM product_variants WHERE product_id IN (SELECT id FROM listed) GROUP BY product_id
    ) v ON v.product_id = l.id
    LEFT JOIN (
      SELECT product_id, NULLIF(sku, '') AS sku, NULLIF(barcode, '') AS barcode,
             ROW_NUMBER() OVER (
               PARTITION BY product_id
               ORDER BY NULLIF(sku, '') IS NULL, NULLIF(sku, ''), NULLIF(barcode, '') IS NULL,
                        NULLIF(barcode, ''), id) AS rank
      FROM product_variants WHERE product_id IN (SELECT id FROM listed)
    ) i ON i.product_id = l.id AND i.rank = 1
    ORDER BY l.updated_at DESC, l.id DESC)");
  query.bind(1, kProductLimit);
  std::vector<MarketplacePublicationProductDto> products;
  while (query.executeStep()) {
    // The closing empty braces are the product's cells, which list_marketplace_publication_matrix
    // appends once the columns are known.
    products.push_back({query.getColumn(0).getInt64(),
                        query.getColumn(1).getString(),
                        optional_text(query.getColumn(2)),
                        optional_text(query.getColumn(3)),
                        optional_text(query.getColumn(4)),
                        optional_text(query.getColumn(5)),
                        query.getColumn(6).getInt64(),
                        query.getColumn(7).getInt64(),
                        optional_double(query.getColumn(8)),
                        optional_double(query.getColumn(9)),
                        optional_text(query.getColumn(10)),
                        query.getColumn(11).getString(),
                        {}});
  }
  return products;
}

using SyncKey = std::pair<std::int64_t, std::int64_t>;  // product id, marketplace id

// The publication rows of these products on these marketplaces; the table holds at most one per
// product and marketplace. One parameter per product and per column, in their order.
std::map<SyncKey, MarketplacePublicationCellDto> read_syncs(
    SQLite::Database& db, const std::vector<MarketplacePublicationProductDto>& products,
    const std::vector<MarketplacePublicationColumnDto>& columns) {
  // Both lists must be non-empty, which the caller ensures by returning early. Only the
  // sale-closed expression and the placeholder lists are formatted into the text; the ids are
  // bound. The expression comes last in the SELECT and is read back as column 17.
  SQLite::Statement query(
      db,
      fmt::format(R"(
        SELECT id, product_id, marketplace_id, external_product_id, marketplace_sale_price,
               marketplace_stock_quantity, marketplace_currency, marketplace_listing_status,
               marketplace_last_seen_at, is_managed, last_publish_status, last_publish_message,
               last_published_at, last_price_stock_status, last_price_stock_message,
               last_price_stock_synced_at, updated_at, {}
        FROM product_marketplace_syncs
        WHERE product_id IN ({}) AND marketplace_id IN ({}))",
                  price_stock::sale_closed_sql("product_id", "marketplace_id"),
                  database::placeholders(products.size()), database::placeholders(columns.size())));
  // SQLite numbers parameters from 1, hence the increment before use. The index runs on across
  // both loops: two products and three columns take 1 to 2 and 3 to 5.
  int index = 0;
  for (const auto& product : products) query.bind(++index, product.product_id);
  for (const auto& column : columns) query.bind(++index, column.marketplace_id);

  std::map<SyncKey, MarketplacePublicationCellDto> syncs;
  while (query.executeStep()) {
    const auto text = [&](int column) { return optional_text(query.getColumn(column)); };
    // The column and the publish job stay unset here, because a publication row names a
    // marketplace but no account and knows nothing of waiting jobs.
    MarketplacePublicationCellDto cell;
    cell.sync_id = query.getColumn(0).getInt64();
    cell.external_product_id = text(3);
    cell.marketplace_sale_price = optional_double(query.getColumn(4));
    cell.marketplace_stock_quantity = optional_int64(query.getColumn(5));
    cell.marketplace_currency = text(6);
    cell.marketplace_listing_status = text(7);
    cell.marketplace_last_seen_at = text(8);
    cell.is_managed = query.getColumn(9).getInt64();
    cell.last_publish_status = text(10);
    cell.last_publish_message = text(11);
    cell.last_published_at = text(12);
    cell.last_price_stock_status = text(13);
    cell.last_price_stock_message = text(14);
    cell.last_price_stock_synced_at = text(15);
    cell.updated_at = text(16);
    cell.sale_closed = query.getColumn(17).getInt() != 0;
    syncs.emplace(SyncKey{query.getColumn(1).getInt64(), query.getColumn(2).getInt64()},
                  std::move(cell));
  }
  return syncs;
}

// The publish jobs waiting or running, by product and marketplace; the oldest of a pair names it.
std::map<SyncKey, std::int64_t> read_queued_publish_jobs(SQLite::Database& db) {
  // The query has to yield product, marketplace and job id in that order. emplace ignores a key
  // that is already present, so the first row of a pair wins: jobs 7 and 9 arriving in that order
  // leave 7.
  SQLite::Statement query(db, job_queue::kQueuedPublishJobsSql);
  std::map<SyncKey, std::int64_t> jobs;
  while (query.executeStep()) {
    jobs.emplace(SyncKey{query.getColumn(0).getInt64(), query.getColumn(1).getInt64()},
                 query.getColumn(2).getInt64());
  }
  return jobs;
}

}  // namespace

MarketplacePublicationMatrixDto list_marketplace_publication_matrix(const ProfileScope& profile) {
  const database::PoolHandle catalog_db = profile.catalog_db();
  MarketplacePublicationMatrixDto matrix;
  // Each of these two connections is a temporary that ends with its own statement, so the function
  // holds one connection at a time.
  matrix.columns = read_columns(*profile.db->acquire());
  matrix.products = read_products(*catalog_db->acquire());
  // Without columns the products are still returned, with no cells; without products the columns
  // are.
  if (matrix.columns.empty() || matrix.products.empty()) return matrix;
  database::PooledConnection db = profile.db->acquire();
  const auto syncs = read_syncs(*db, matrix.products, matrix.columns);
  const auto queued = read_queued_publish_jobs(*db);
  for (auto& product : matrix.products) {
    for (const auto& column : matrix.columns) {
      const SyncKey key{product.product_id, column.marketplace_id};
      const auto found = syncs.find(key);
      // Copied, not moved, because accounts 3 and 4 of one marketplace look up the same entry; a
      // move for the first would leave the second a hollowed-out cell.
      MarketplacePublicationCellDto cell =
          found == syncs.end() ? MarketplacePublicationCellDto{} : found->second;
      // Set after the copy, since assigning the cell brings along the empty column of the map
      // entry.
      cell.column = column;
      // Looked up apart from the publication row, so a product never sent to the marketplace can
      // still show its waiting job.
      if (const auto job = queued.find(key); job != queued.end()) cell.publish_job_id = job->second;
      product.marketplaces.push_back(std::move(cell));
    }
  }
  return matrix;
}

}  // namespace kalvento::core::publishing
