/*
 * Reads and edits a profile's marketplace publication records. The two lists and the management
 * update each take a pooled connection, run their SQL and map rows by column position to records.
 * The product list and the update share one column list and one row reader, so both give a
 * publication in the same shape. The marketplace list works differently: it walks records in the
 * profile's database and looks up each product in the catalog, which may be a second database. The
 * update writes first and then reads the same row back on the same connection.
 */
#include "core/publishing/publication_views.h"

#include <SQLiteCpp/Statement.h>
#include <fmt/format.h>

#include <algorithm>
#include <optional>
#include <string>

#include "core/database/sql_values.h"
#include "core/price_stock/closed_sales.h"
#include "core/shared/timestamps.h"
#include "core/shared/trim.h"
#include "core/shared/unicode_case.h"
#include "platform/user_error.h"

namespace kalvento::core::publishing {
namespace {

using database::optional_double;
using database::optional_int64;
using database::optional_text;

// Bound as the LIMIT of a product's list, which callers cannot change.
constexpr int kProductSyncLimit = 50;
constexpr std::int64_t kDefaultPublishSyncLimit = 100;
// Upper end of the clamp on a requested limit; a request without one gets the default above
// instead.
constexpr std::int64_t kMaxPublishSyncLimit = 500;

// Built once, on the first call, and shared afterwards. The order of the columns is a contract
// with read_sync, which reads them by index, so a new column must be added in both places. The
// placeholder at the end becomes the closed-sale expression at index 27. The text stops after the
// join, so a caller appends its own WHERE clause.
const std::string& sync_columns() {
  static const std::string columns =
      fmt::format(R"(
  SELECT s.id, s.product_id, s.marketplace_id, m.name, s.marketplace_code, s.external_product_id,
         s.marketplace_sale_price, s.marketplace_stock_quantity, s.marketplace_currency,
         s.marketplace_listing_status, s.marketplace_last_seen_at, s.is_managed,
         s.management_note, s.management_updated_at, s.last_publish_status,
         s.last_publish_message, s.last_published_at, s.last_publish_batch_id,
         s.last_publish_batch_status, s.last_publish_batch_checked_at, s.last_price_stock_status,
         s.last_price_stock_message, s.last_price_stock_synced_at, s.last_price_stock_batch_id,
         s.last_price_stock_batch_status, s.last_price_stock_batch_checked_at, s.updated_at, {}
  FROM product_marketplace_syncs s JOIN marketplaces m ON m.id = s.marketplace_id)",
                  price_stock::sale_closed_sql("s.product_id", "s.marketplace_id"));
  return columns;
}

// Expects a row that was stepped to from a statement starting with sync_columns(). The columns
// read through the optional helpers may be NULL; the others are taken as plain values.
ProductMarketplaceSyncDto read_sync(const SQLite::Statement& row) {
  const auto text = [&](int column) { return optional_text(row.getColumn(column)); };
  ProductMarketplaceSyncDto sync{row.getColumn(0).getInt64(),
                                 row.getColumn(1).getInt64(),
                                 row.getColumn(2).getInt64(),
                                 row.getColumn(3).getString(),
                                 row.getColumn(4).getString(),
                                 text(5),
                                 optional_double(row.getColumn(6)),
                                 optional_int64(row.getColumn(7)),
                                 text(8),
                                 text(9),
                                 text(10),
                                 row.getColumn(11).getInt64(),
                                 text(12),
                                 text(13),
                                 text(14),
                                 text(15),
                                 text(16),
                                 text(17),
                                 text(18),
                                 text(19),
                                 text(20),
                                 text(21),
                                 text(22),
                                 text(23),
                                 text(24),
                                 text(25),
                                 row.getColumn(26).getString()};
  // Set by name after the positional initializer, which ends at column 26; any non-zero value of
  // the SQL expression counts as closed.
  sync.sale_closed = row.getColumn(27).getInt() != 0;
  return sync;
}

struct PublishedProduct {
  std::string name;
  std::optional<std::string> brand;
  std::optional<std::string> category_path;
};

// A connection of the catalog's pool, or none when the catalog is the profile's own database:
// the caller then reads both on its one connection and never holds two of one pool.
std::optional<database::PooledConnection> separate_catalog_connection(
    const ProfileScope& profile, const database::PoolHandle& catalog_db) {
  // Equal handles mean one shared pool. Taking a second connection from it while holding the first
  // could leave callers waiting on each other once the pool is used up.
  if (catalog_db == profile.db) return std::nullopt;
  return catalog_db->acquire();
}

}  // namespace

std::vector<ProductMarketplaceSyncDto> list_product_marketplace_syncs(
    const database::PoolHandle& profile_db, std::int64_t product_id) {
  database::PooledConnection db = profile_db->acquire();
  // The id breaks ties between rows changed at the same moment, so the order stays stable and the
  // cut at the limit is predictable.
  SQLite::Statement query(*db, sync_columns() + R"(
    WHERE s.product_id = ?1 ORDER BY s.updated_at DESC, s.id DESC LIMIT ?2)");
  database::bind_values(query, product_id, kProductSyncLimit);
  std::vector<ProductMarketplaceSyncDto> syncs;
  while (query.executeStep()) syncs.push_back(read_sync(query));
  return syncs;
}

std::vector<MarketplacePublishSyncDto> list_marketplace_publish_syncs(
    const ProfileScope& profile, const ListMarketplacePublishSyncsRequest& request) {
  // An absent status becomes blank text. Trimming and lower-casing come before the test below, so
  // " ALL " turns into "all" and means no filter, while " Failed " filters on "failed".
  const std::string status =
      shared::default_lowercase(shared::trim_whitespace(request.status.value_or(std::string())));
  const std::optional<std::string> status_filter =
      status.empty() || status == "all" ? std::nullopt : std::optional(status);
  // A requested 0 or -5 becomes 1 and 9000 becomes 500; only an absent limit gives 100.
  const std::int64_t limit = request.limit
                                 ? std::clamp<std::int64_t>(*request.limit, 1, kMaxPublishSyncLimit)
                                 : kDefaultPublishSyncLimit;

  // The products live in the catalog the profile reads, which for a profile on a main catalog is
  // another file: the rows are read here and their products looked up there, skipping rows whose
  // product that catalog no longer holds.
  const database::PoolHandle catalog_db = profile.catalog_db();
  database::PooledConnection db = profile.db->acquire();
  std::optional<database::PooledConnection> catalog_connection =
      separate_catalog_connection(profile, catalog_db);
  // Refers to whichever connection serves the catalog. Both connections are declared before the
  // statements, so they are destroyed after them and no statement outlives its database.
  SQLite::Database& catalog = catalog_connection ? **catalog_connection : *db;

  // The records are walked newest first through the publish log index, which holds the status:
  // a filter is tested there, before any record is read. The filter text is lower-cased already,
  // so comparing without ASCII letter case is comparing the record's status lower-cased, without
  // making a lower-cased copy of every status walked.
  SQLite::Statement rows(
      *db, fmt::format(R"(
    SELECT s.id, s.product_id, s.marketplace_id, m.name, s.marketplace_code,
           s.external_product_id, s.last_publish_status, s.last_publish_message,
           s.last_published_at, s.last_publish_batch_id, s.last_publish_batch_status,
           s.last_publish_batch_checked_at, s.updated_at
    FROM product_marketplace_syncs s JOIN marketplaces m ON m.id = s.marketplace_id
    WHERE s.marketplace_id = ?1 AND s.last_publish_status IS NOT NULL{}
    ORDER BY s.updated_at DESC, s.id DESC)",
                       status_filter ? " AND s.last_publish_status = ?2 COLLATE NOCASE" : ""));
  rows.bind(1, request.marketplace_id);
  // The second parameter exists only when the filter clause was added to the SQL; binding it
  // without the clause would be an out-of-range error.
  if (status_filter) rows.bind(2, *status_filter);
  // Prepared once and reused for each record of the walk, so the SQL is not parsed again per
  // product.
  SQLite::Statement product(catalog,
                            "SELECT name, brand, category_path FROM products WHERE id = ?1");

  std::vector<MarketplacePublishSyncDto> syncs;
  // The query has no LIMIT because skipped records must not use up the caller's limit. The size is
  // tested before stepping, so no further record is read once the list is full: with a limit of 2
  // and a missing product on the second record, the third record still fills the list.
  while (static_cast<std::int64_t>(syncs.size()) < limit && rows.executeStep()) {
    // SQLite refuses to bind to a statement that has been stepped and not reset, so the reset has
    // to come before the next id is bound.
    product.reset();
    product.bind(1, rows.getColumn(1).getInt64());
    if (!product.executeStep()) continue;
    const auto text = [&](int column) { return optional_text(rows.getColumn(column)); };
    // Values follow the field order of the record: the three product columns go between the ids
    // and the marketplace name, so record indexes and field positions differ from there on.
    syncs.push_back({rows.getColumn(0).getInt64(), rows.getColumn(1).getInt64(),
                     rows.getColumn(2).getInt64(), product.getColumn(0).getString(),
                     optional_text(product.getColumn(1)), optional_text(product.getColumn(2)),
                     rows.getColumn(3).getString(), rows.getColumn(4).getString(), text(5), text(6),
                     text(7), text(8), text(9), text(10), text(11),
                     rows.getColumn(12).getString()});
  }
  return syncs;
}

ProductMarketplaceSyncDto update_product_marketplace_management(
    const database::PoolHandle& profile_db,
    const UpdateProductMarketplaceManagementRequest& request) {
  const std::string note =
      shared::trimmed_non_empty(request.note)
          .value_or(request.is_managed ? "Yeniden Kalvento yönetimine alındı."
                                       : "Kullanıcı tarafından yönetim dışı bırakıldı.");
  // One timestamp serves both the management time and the row's update time, so the two are equal
  // after this call. The new update time also moves the row to the front of lists ordered by it.
  const std::string now = shared::now_rfc3339();
  database::PooledConnection db = profile_db->acquire();
  SQLite::Statement update(*db, R"(
    UPDATE product_marketplace_syncs
    SET is_managed = ?1, management_note = ?2, management_updated_at = ?3, updated_at = ?3
    WHERE id = ?4)");
  database::bind_values(update, std::int64_t{request.is_managed ? 1 : 0}, note, now,
                        request.sync_id);
  // The count is of rows matched by the WHERE clause, even when the values stay the same, so zero
  // means that no row has this id.
  if (update.exec() == 0) throw UserError("Pazaryeri yayın kaydı bulunamadı.");

  SQLite::Statement query(*db, sync_columns() + " WHERE s.id = ?1 LIMIT 1");
  query.bind(1, request.sync_id);
  if (!query.executeStep()) database::throw_row_not_found();
  return read_sync(query);
}

}  // namespace kalvento::core::publishing
