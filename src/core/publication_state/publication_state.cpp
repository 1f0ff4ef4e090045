/*
 * Writes the outcome of publish runs, price and stock runs and batch checks into the
 * `product_marketplace_syncs` row of a product and marketplace. The publish columns and the price
 * and stock columns stay apart, while the marketplace code, the snapshot columns and `updated_at`
 * are shared, so either kind of write can create the row and the other then fills in its own part.
 * A batch outcome is routed by its operation to the matching sync function, and both failures go
 * through one helper. Each write ends in `write_publication`, which picks the connection it runs
 * on.
 */
#include "core/publication_state/publication_state.h"

#include <SQLiteCpp/Statement.h>
#include <fmt/format.h>

#include "core/database/catalog_reference_connection.h"
#include "core/database/sql_values.h"
#include "core/job_queue/job_types.h"
#include "core/marketplace_accounts/marketplace_accounts.h"
#include "core/shared/timestamps.h"
#include "platform/user_error.h"

namespace kalvento::core::publication_state {
namespace {

// Runs one write of the profile's publication rows on `db`, or, in a profile that reads a main
// catalog, on the connection that lets them name that catalog's products.
template <typename Write>
void write_publication(const ProfileScope& profile, SQLite::Database& db, Write&& write) {
  // The usual case writes straight on the connection of the caller, and the second connection is
  // never opened.
  if (!profile.reads_main_catalog()) return write(db);
  // The connection object lives until this function ends and so covers the whole write. The
  // callback must use the database it is handed and not the `db` around it, or a profile that
  // reads a main catalog would write on the wrong connection.
  const database::CatalogReferenceConnection connection(profile.db, true);
  write(*connection);
}

// The time a write that carries a batch id checked it; none clears the stored one.
std::optional<std::string> batch_checked_at(const std::optional<std::string>& batch_id,
                                            const std::string& now) {
  // The upserts assign this value without COALESCE. A write without a batch id therefore empties
  // the check time, even though the stored batch id itself stays.
  return batch_id ? std::optional(now) : std::nullopt;
}

// The snapshot columns of a price and stock write; all none without a snapshot.
struct SnapshotColumns {
  // Each field is optional so that a missing one is bound as NULL, which the COALESCE of the
  // update reads as "keep the stored value".
  std::optional<double> sale_price;
  std::optional<std::int64_t> stock_quantity;
  std::optional<std::string> currency;
  std::optional<std::string> listing_status;
  std::optional<std::string> seen_at;
};

// The seen time is the time of the write, because the snapshot carries no time of its own.
SnapshotColumns snapshot_columns(const std::optional<MarketplaceLiveSnapshot>& snapshot,
                                 const std::string& now) {
  if (!snapshot) return {};
  // The values are matched to the fields by position. Currency and listing status are both text,
  // so swapping them would still compile.
  return {snapshot->sale_price, snapshot->stock_quantity, snapshot->currency,
          snapshot->listing_status, now};
}

// The snapshot columns of an upsert's update: a write without a snapshot keeps the stored one.
constexpr const char* kKeepSnapshotUnlessGiven = R"sql(
  marketplace_sale_price = COALESCE(excluded.marketplace_sale_price,
                                    product_marketplace_syncs.marketplace_sale_price),
  marketplace_stock_quantity = COALESCE(excluded.marketplace_stock_quantity,
                                        product_marketplace_syncs.marketplace_stock_quantity),
  marketplace_currency = COALESCE(excluded.marketplace_currency,
                                  product_marketplace_syncs.marketplace_currency),
  marketplace_listing_status = COALESCE(excluded.marketplace_listing_status,
                                        product_marketplace_syncs.marketplace_listing_status),
  marketplace_last_seen_at = COALESCE(excluded.marketplace_last_seen_at,
                                      product_marketplace_syncs.marketplace_last_seen_at))sql";

}  // namespace

// Overwrites the status, message, publish time and batch check time on each call, and keeps the
// external id, batch id, batch status and snapshot when the call gives none. For example, a row
// with batch "b1" that gets a write without a batch still shows "b1" afterwards, but its check
// time is NULL.
void record_publish_sync(const ProfileScope& profile, SQLite::Database& db, std::int64_t product_id,
                         std::int64_t marketplace_id, const std::string& marketplace_code,
                         const std::optional<std::string>& external_product_id,
                         const std::optional<MarketplaceLiveSnapshot>& snapshot,
                         const std::string& status, const std::string& message,
                         const std::optional<std::string>& batch_id,
                         const std::optional<std::string>& batch_status) {
  // One reading of the clock serves the whole row, so the publish time, `updated_at`, the batch
  // check time and the seen time of one write are equal. `created_at` takes it only on insert,
  // since the update list leaves that column out.
  const std::string now = shared::now_rfc3339();
  const SnapshotColumns seen = snapshot_columns(snapshot, now);
  // The text is formatted once and reused by later calls. The `{}` takes the snapshot assignments,
  // whose fragment has no comma at either end because the commas stand around the placeholder
  // here. Any other brace in this SQL would be read by the formatter as a placeholder.
  static const std::string sql = fmt::format(R"sql(
INSERT INTO product_marketplace_syncs (
  product_id, marketplace_id, marketplace_code, external_product_id, last_publish_status,
  last_publish_message, last_published_at, last_publish_batch_id, last_publish_batch_status,
  last_publish_batch_checked_at, marketplace_sale_price, marketplace_stock_quantity,
  marketplace_currency, marketplace_listing_status, marketplace_last_seen_at, created_at,
  updated_at)
VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?7, ?7)
ON CONFLICT(product_id, marketplace_id) DO UPDATE SET
  marketplace_code = excluded.marketplace_code,
  external_product_id = COALESCE(excluded.external_product_id,
                                 product_marketplace_syncs.external_product_id),
  last_publish_status = excluded.last_publish_status,
  last_publish_message = excluded.last_publish_message,
  last_published_at = excluded.last_published_at,
  last_publish_batch_id = COALESCE(excluded.last_publish_batch_id,
                                   product_marketplace_syncs.last_publish_batch_id),
  last_publish_batch_status = COALESCE(excluded.last_publish_batch_status,
                                       product_marketplace_syncs.last_publish_batch_status),
  last_publish_batch_checked_at = excluded.last_publish_batch_checked_at,{},
  updated_at = excluded.updated_at)sql",
                                             kKeepSnapshotUnlessGiven);
  write_publication(profile, db, [&](SQLite::Database& target) {
    // The arguments follow ?1 to ?15 in order. The 17 inserted columns need only 15 values because
    // ?7, the time, also fills `created_at` and `updated_at`.
    database::execute(target, sql.c_str(), product_id, marketplace_id, marketplace_code,
                      external_product_id, status, message, now, batch_id, batch_status,
                      batch_checked_at(batch_id, now), seen.sale_price, seen.stock_quantity,
                      seen.currency, seen.listing_status, seen.seen_at);
  });
}

// Works as `record_publish_sync` does, on the price and stock columns. It leaves the publish
// columns and the external id alone, so a product can stand as published while its last price and
// stock run failed. The snapshot columns are the same ones a publish fills, and the latest write
// that carries a snapshot wins.
void record_price_stock_sync(const ProfileScope& profile, SQLite::Database& db,
                             std::int64_t product_id, std::int64_t marketplace_id,
                             const std::string& marketplace_code,
                             const std::optional<MarketplaceLiveSnapshot>& snapshot,
                             const std::string& status, const std::string& message,
                             const std::optional<std::string>& batch_id,
                             const std::optional<std::string>& batch_status) {
  const std::string now = shared::now_rfc3339();
  const SnapshotColumns seen = snapshot_columns(snapshot, now);
  // This statement has no external id, so its numbering is one lower than in the publish statement
  // from the fourth value on: the time is ?6 here, and 14 values fill 16 columns.
  static const std::string sql = fmt::format(R"sql(
INSERT INTO product_marketplace_syncs (
  product_id, marketplace_id, marketplace_code, last_price_stock_status, last_price_stock_message,
  last_price_stock_synced_at, last_price_stock_batch_id, last_price_stock_batch_status,
  last_price_stock_batch_checked_at, marketplace_sale_price, marketplace_stock_quantity,
  marketplace_currency, marketplace_listing_status, marketplace_last_seen_at, created_at,
  updated_at)
VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?6, ?6)
ON CONFLICT(product_id, marketplace_id) DO UPDATE SET
  marketplace_code = excluded.marketplace_code,
  last_price_stock_status = excluded.last_price_stock_status,
  last_price_stock_message = excluded.last_price_stock_message,
  last_price_stock_synced_at = excluded.last_price_stock_synced_at,
  last_price_stock_batch_id = COALESCE(excluded.last_price_stock_batch_id,
                                       product_marketplace_syncs.last_price_stock_batch_id),
  last_price_stock_batch_status = COALESCE(excluded.last_price_stock_batch_status,
                                           product_marketplace_syncs.last_price_stock_batch_status),
  last_price_stock_batch_checked_at = excluded.last_price_stock_batch_checked_at,{},
  updated_at = excluded.updated_at)sql",
                                             kKeepSnapshotUnlessGiven);
  write_publication(profile, db, [&](SQLite::Database& target) {
    // The order must match ?1 to ?14. Status and message come right after the marketplace code,
    // and both are text, so a swap would go unnoticed by the compiler.
    database::execute(target, sql.c_str(), product_id, marketplace_id, marketplace_code, status,
                      message, now, batch_id, batch_status, batch_checked_at(batch_id, now),
                      seen.sale_price, seen.stock_quantity, seen.currency, seen.listing_status,
                      seen.seen_at);
  });
}

void record_batch_result(const ProfileScope& profile, SQLite::Database& db,
                         const std::string& marketplace_code, const std::string& operation,
                         const std::string& status, const std::string& message,
                         const std::string& batch_id, const std::string& batch_status,
                         std::int64_t product_id, std::int64_t marketplace_id,
                         const std::optional<MarketplaceLiveSnapshot>& snapshot) {
  // Only "success" lets the snapshot through. With "pending" or "failed" it becomes none, and the
  // row keeps the snapshot of the last listing recorded as accepted.
  const std::optional<MarketplaceLiveSnapshot> confirmed =
      status == "success" ? snapshot : std::nullopt;
  if (operation == job_queue::kPublishProductJob) {
    // A batch result brings no external id, so none is passed and the stored one stays. The batch
    // id is always given on this path, which sets the check time to now on every check.
    record_publish_sync(profile, db, product_id, marketplace_id, marketplace_code, std::nullopt,
                        confirmed, status, message, batch_id, batch_status);
  } else if (operation == job_queue::kSyncPriceStockJob) {
    record_price_stock_sync(profile, db, product_id, marketplace_id, marketplace_code, confirmed,
                            status, message, batch_id, batch_status);
  } else {
    // An unknown operation is refused before anything is written, so the row stays as it was.
    throw UserError(fmt::format("Desteklenmeyen batch operasyonu: {}", operation));
  }
}

namespace {

// The failure of one operation; `sql` upserts its status, message and time columns.
void record_failure(const ProfileScope& profile, SQLite::Database& db, const char* sql,
                    std::int64_t product_id, std::int64_t marketplace_id,
                    const std::string& error) {
  // The callers know only the ids, while the upsert also stores the code. It is looked up on `db`
  // before the write connection is chosen.
  const std::string code = marketplace_accounts::marketplace_code_for(db, marketplace_id);
  const std::string now = shared::now_rfc3339();
  write_publication(profile, db, [&](SQLite::Database& target) {
    // Each statement passed in must take exactly these five values in this order: product,
    // marketplace, code, error text and time.
    database::execute(target, sql, product_id, marketplace_id, code, error, now);
  });
}

}  // namespace

// The status is a literal in the insert and reaches an existing row through `excluded`. The
// publish time is set here too, so `last_published_at` tells when the last outcome was recorded,
// not when a publish last succeeded.
void record_publish_failure(const ProfileScope& profile, SQLite::Database& db,
                            std::int64_t product_id, std::int64_t marketplace_id,
                            const std::string& error) {
  record_failure(profile, db, R"sql(
INSERT INTO product_marketplace_syncs (product_id, marketplace_id, marketplace_code,
  last_publish_status, last_publish_message, last_published_at, created_at, updated_at)
VALUES (?1, ?2, ?3, 'failed', ?4, ?5, ?5, ?5)
ON CONFLICT(product_id, marketplace_id) DO UPDATE SET
  marketplace_code = excluded.marketplace_code,
  last_publish_status = excluded.last_publish_status,
  last_publish_message = excluded.last_publish_message,
  last_published_at = excluded.last_published_at,
  updated_at = excluded.updated_at)sql",
                 product_id, marketplace_id, error);
}

// Changes only the price and stock outcome, so an earlier publish status survives. As with a
// publish failure, `last_price_stock_synced_at` moves forward although nothing was synchronised.
void record_price_stock_failure(const ProfileScope& profile, SQLite::Database& db,
                                std::int64_t product_id, std::int64_t marketplace_id,
                                const std::string& error) {
  record_failure(profile, db, R"sql(
INSERT INTO product_marketplace_syncs (product_id, marketplace_id, marketplace_code,
  last_price_stock_status, last_price_stock_message, last_price_stock_synced_at, created_at,
  updated_at)
VALUES (?1, ?2, ?3, 'failed', ?4, ?5, ?5, ?5)
ON CONFLICT(product_id, marketplace_id) DO UPDATE SET
  marketplace_code = excluded.marketplace_code,
  last_price_stock_status = excluded.last_price_stock_status,
  last_price_stock_message = excluded.last_price_stock_message,
  last_price_stock_synced_at = excluded.last_price_stock_synced_at,
  updated_at = excluded.updated_at)sql",
                 product_id, marketplace_id, error);
}

}  // namespace kalvento::core::publication_state
