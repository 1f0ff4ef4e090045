/*
 * Puts back work that an earlier process left half done. Running jobs become pending again,
 * invoices caught in the middle of a step are released, and stranded import batches are failed,
 * all in one immediate transaction, so an error in any part undoes the others. The once variant
 * keeps a process-wide set of database paths, so a file already recovered is not touched again
 * while this process works on it.
 */
#include "core/jobs/interrupted_work.h"

#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>
#include <fmt/format.h>

#include <mutex>
#include <set>
#include <vector>

#include "core/database/sql_values.h"
#include "core/import/import_batch_rows.h"
#include "core/jobs/job_store.h"
#include "core/shared/timestamps.h"

namespace kalvento::core::jobs {
namespace {

void requeue_running_jobs(SQLite::Database& db, const std::string& now) {
  // The ids are gathered first, so the SELECT is finished before the rows it matched are updated
  // and logged.
  std::vector<std::int64_t> ids;
  {
    SQLite::Statement running(db, "SELECT id FROM jobs WHERE status = 'running' ORDER BY id");
    while (running.executeStep()) ids.push_back(running.getColumn(0).getInt64());
  }
  for (const std::int64_t id : ids) {
    database::execute(db, R"sql(
UPDATE jobs SET status = 'pending', locked_at = NULL, locked_by = NULL, updated_at = ?1
WHERE id = ?2 AND status = 'running')sql",
                      now, id);
    insert_app_log(db, "warn", kJobLogSource, fmt::format("Job #{} pending", id),
                   "Önceki süreçte yarım kaldı; tekrar kuyruğa alındı.");
  }
}

void release_invoice_claims(SQLite::Database& db, const std::string& now) {
  database::execute(db,
                    "UPDATE invoices SET status = 'draft', updated_at = ?1 "
                    "WHERE status = 'issuing'",
                    now);
  // Here the invoice stays issued and the submission alone is marked failed: the marketplace may
  // already hold it, so the message asks the user to look there before sending again.
  database::execute(db, R"sql(
UPDATE invoices SET status = 'issued', marketplace_submission_status = 'failed',
                    marketplace_submission_message = ?1, updated_at = ?2
WHERE status = 'sending')sql",
                    std::string("Gönderim yarım kaldı; pazaryerinde kontrol edip tekrar gönderin."),
                    now);
}

}  // namespace

void recover_interrupted_work(const database::PoolHandle& db) {
  const std::string now = shared::now_rfc3339();
  database::PooledConnection connection = db->acquire();
  SQLite::Transaction transaction(*connection, SQLite::TransactionBehavior::IMMEDIATE);
  requeue_running_jobs(*connection, now);
  release_invoice_claims(*connection, now);
  import::fail_stranded_import_batches(*connection, now);
  transaction.commit();
}

void recover_interrupted_work_once(const std::filesystem::path& file,
                                   const database::PoolHandle& db) {
  static std::mutex lock;
  static std::set<std::filesystem::path> opened;
  std::error_code error;
  // Different spellings of one path should give one key.
  std::filesystem::path key = std::filesystem::weakly_canonical(file, error);
  if (error) key = std::filesystem::absolute(file);
  std::lock_guard guard(lock);
  if (opened.contains(key)) return;
  // The lock is held throughout, so a parallel caller waits for the recovery. The key is inserted
  // last: if recovery throws, the next call tries again.
  recover_interrupted_work(db);
  opened.insert(std::move(key));
}

}  // namespace kalvento::core::jobs
