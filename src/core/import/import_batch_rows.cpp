/*
 * Keeps the `import_batches` row of a run in step with its progress and thins out the raw items of
 * earlier runs. The insert answers the id by which the later calls find the row, so it comes
 * first; the release also needs that id, to spare the new batch. A run then ends in a close with
 * its counts, or in a failure mark when an exception cut it short. Rows that got neither are still
 * "running", which is how the sweep for stranded batches recognises them.
 */
#include "core/import/import_batch_rows.h"

#include <SQLiteCpp/Statement.h>

#include "core/database/sql_values.h"
#include "core/shared/timestamps.h"

namespace kalvento::core::import {
namespace {

// A statement's changes wait in the write-ahead log until it commits: deleting a whole feed's raw
// items at once would grow the log by about the feed's size. In steps, the connection's automatic
// checkpoint copies each one out and the log starts over.
constexpr int kReleasedRowsPerStatement = 2000;

}  // namespace

std::int64_t insert_import_batch(const database::PoolHandle& db, std::int64_t source_id,
                                 const std::string& started_at) {
  database::PooledConnection connection = db->acquire();
  SQLite::Statement insert(*connection, R"sql(
INSERT INTO import_batches (xml_source_id, status, total_items, started_at, created_at)
VALUES (?1, 'running', 0, ?2, ?2))sql");
  insert.bind(1, source_id);
  insert.bind(2, started_at);
  insert.exec();
  // The last row id belongs to the connection, so it is read from the one that ran the insert,
  // before that goes back to the pool.
  return connection->getLastInsertRowid();
}

// Matches by id alone, whatever the status: a batch already closed turns "failed" too when a later
// step of the run throws. The counts are not touched, so a run that ends before its close keeps
// the total of 0 from the insert.
void mark_import_batch_failed(const database::PoolHandle& db, std::int64_t batch_id,
                              const std::string& message) {
  database::PooledConnection connection = db->acquire();
  SQLite::Statement update(*connection, R"sql(
UPDATE import_batches SET status = 'failed', error_message = ?1, finished_at = ?2
WHERE id = ?3)sql");
  update.bind(1, message);
  update.bind(2, shared::now_rfc3339());
  update.bind(3, batch_id);
  update.exec();
}

void close_import_batch(const database::PoolHandle& db, std::int64_t batch_id,
                        const ImportResult& counts, const std::optional<std::string>& failure,
                        const std::string& finished_at) {
  std::optional<std::string> message = failure;
  // Joins the failure and the warnings with spaces, failure first: failure "A" with warnings "B"
  // and "C" gives "A B C", without the failure "B C". With neither, the message stays empty of a
  // value.
  for (const std::string& warning : counts.warnings) {
    message = message ? *message + " " + warning : warning;
  }
  database::PooledConnection connection = db->acquire();
  SQLite::Statement update(*connection, R"sql(
UPDATE import_batches
SET status = ?1, total_items = ?2, imported_items = ?3, failed_items = ?4, created_items = ?5,
    updated_items = ?6, skipped_items = ?7, finished_at = ?8, error_message = ?9
WHERE id = ?10)sql");
  // One failed record is enough for "failed", even though the other records of the run stay
  // committed.
  const bool failed = counts.failed_items > 0 || failure.has_value();
  update.bind(1, failed ? "failed" : "success");
  update.bind(2, static_cast<std::int64_t>(counts.total_items));
  update.bind(3, static_cast<std::int64_t>(counts.imported_items));
  update.bind(4, static_cast<std::int64_t>(counts.failed_items));
  update.bind(5, static_cast<std::int64_t>(counts.created_items));
  update.bind(6, static_cast<std::int64_t>(counts.updated_items));
  update.bind(7, static_cast<std::int64_t>(counts.skipped_items));
  update.bind(8, finished_at);
  database::bind_optional(update, 9, message);
  update.bind(10, batch_id);
  update.exec();
}

void fail_stranded_import_batches(SQLite::Database& db, const std::string& now) {
  SQLite::Statement update(db, R"sql(
UPDATE import_batches SET status = 'failed', error_message = ?1, finished_at = ?2
WHERE status = 'running')sql");
  update.bind(1, "Aktarım yarıda kaldı; uygulama kapandı.");
  update.bind(2, now);
  update.exec();
}

void release_older_raw_import_items(const database::PoolHandle& db, std::int64_t source_id,
                                    std::int64_t batch_id) {
  database::PooledConnection connection = db->acquire();
  // Failed rows are left out inside the inner select, before the LIMIT applies. Filtered outside
  // it, a step could pick only failed rows, delete none and end the loop early.
  SQLite::Statement release(*connection, R"sql(
DELETE FROM raw_import_items
WHERE id IN (SELECT id FROM raw_import_items
             WHERE import_batch_id IN (SELECT id FROM import_batches
                                       WHERE xml_source_id = ?1 AND id <> ?2)
               AND status <> 'failed'
             LIMIT ?3))sql");
  release.bind(1, source_id);
  release.bind(2, batch_id);
  release.bind(3, kReleasedRowsPerStatement);
  // The reset keeps the bound parameters, so the same statement runs again as it is. With 4500
  // rows to delete the steps remove 2000, 2000, 500 and then 0, which ends the loop. Inside an
  // outer transaction the steps would not commit one by one and the log would grow after all.
  do {
    release.tryReset();
  } while (release.exec() > 0);
}

}  // namespace kalvento::core::import
