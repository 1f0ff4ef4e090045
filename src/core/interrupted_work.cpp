#include "core/interrupted_work.h"

#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "core/database/sql_values.h"
#include "core/import/import_batch_rows.h"
#include "core/job_queue/job_queue.h"
#include "core/publication_state/publication_state.h"
#include "core/shared/timestamps.h"

namespace kalvento::core {
namespace {

// What an interrupted send tells the seller: it may or may not have arrived.
constexpr const char* kInterruptedSendNote =
    "Gönderim yarım kaldı; pazaryerinde kontrol edip tekrar gönderin.";

void release_invoice_claims(SQLite::Database& db, const std::string& now) {
  database::execute(db,
                    "UPDATE invoices SET status = 'draft', updated_at = ?1 "
                    "WHERE status = 'issuing'",
                    now);
  database::execute(db, R"sql(
UPDATE invoices SET status = 'issued', marketplace_submission_status = 'failed',
                    marketplace_submission_message = ?1, updated_at = ?2
WHERE status = 'sending')sql",
                    std::string(kInterruptedSendNote), now);
}

// The product and marketplace of every publish cut off in flight.
std::vector<std::pair<std::int64_t, std::int64_t>> interrupted_publishes(SQLite::Database& db) {
  SQLite::Statement query(db, R"sql(
SELECT CAST(json_extract(payload, '$.product_id') AS INTEGER),
       CAST(json_extract(payload, '$.marketplace_id') AS INTEGER)
FROM jobs
WHERE status = 'running' AND job_type = 'publish_product' AND json_valid(payload)
  AND json_type(payload, '$.product_id') = 'integer'
  AND json_type(payload, '$.marketplace_id') = 'integer'
ORDER BY id)sql");
  std::vector<std::pair<std::int64_t, std::int64_t>> found;
  while (query.executeStep()) {
    found.emplace_back(query.getColumn(0).getInt64(), query.getColumn(1).getInt64());
  }
  return found;
}

}  // namespace

void recover_interrupted_work(const ProfileScope& profile) {
  const std::string now = shared::now_rfc3339();
  database::PooledConnection connection = profile.db->acquire();
  // The publication of a cut-off publish says so, before its job fails: its cell must not read as
  // never sent while the product may have arrived. Written first, outside the transaction (a
  // profile reading a main catalog writes it on a connection of its own): a restart cut off in
  // between finds the job still running and writes the same row again.
  for (const auto& [product_id, marketplace_id] : interrupted_publishes(*connection)) {
    publication_state::record_publish_failure(profile, *connection, product_id, marketplace_id,
                                              kInterruptedSendNote);
  }
  SQLite::Transaction transaction(*connection, SQLite::TransactionBehavior::IMMEDIATE);
  job_queue::release_running_jobs(*connection, now, kInterruptedSendNote);
  release_invoice_claims(*connection, now);
  import::fail_stranded_import_batches(*connection, now);
  transaction.commit();
}

}  // namespace kalvento::core
