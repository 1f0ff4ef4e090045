#include "core/interrupted_work.h"

#include <SQLiteCpp/Transaction.h>

#include "core/database/sql_values.h"
#include "core/import/import_batch_rows.h"
#include "core/job_queue/job_queue.h"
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

}  // namespace

void recover_interrupted_work(const database::PoolHandle& db) {
  const std::string now = shared::now_rfc3339();
  database::PooledConnection connection = db->acquire();
  SQLite::Transaction transaction(*connection, SQLite::TransactionBehavior::IMMEDIATE);
  job_queue::release_running_jobs(*connection, now, kInterruptedSendNote);
  release_invoice_claims(*connection, now);
  import::fail_stranded_import_batches(*connection, now);
  transaction.commit();
}

}  // namespace kalvento::core
