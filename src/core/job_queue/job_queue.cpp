/*
 * Moves rows of `jobs` between pending, running, success and failed. Producers insert pending
 * rows, claim_job turns one into running, and the record functions end that run as success, failed
 * or pending again. Both kinds of duplicate check go through find_or_insert, which differs only in
 * the query it is given. Apart from insert_unless_found, the functions open no transaction, so a
 * caller that needs several of these writes to hold together must open one around them.
 */
#include "core/job_queue/job_queue.h"

#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>
#include <fmt/format.h>

#include <vector>

#include "core/database/sql_values.h"
#include "core/job_queue/job_log.h"
#include "core/job_queue/job_types.h"
#include "core/shared/timestamps.h"
#include "platform/user_error.h"

namespace kalvento::core::job_queue {
namespace {

// The pending job a producer asks for, due at `now`.
struct NewJob {
  std::string_view job_type;
  std::int64_t priority;
  // The strings are references, so a NewJob must not outlive the call it is built for. The literal
  // "product" in insert_publish_job_unless_queued becomes a temporary string that lasts just until
  // that call's full expression ends.
  const std::string& payload;
  const std::string& related_entity_type;
  std::int64_t related_entity_id;
  const std::string& now;
};

// Inserts the job unless `queued_sql` bound to `keys` answers the id of one already queued in
// its stead, in the caller's write transaction.
template <typename... Keys>
QueuedJob find_or_insert(SQLite::Database& db, const NewJob& job, const char* queued_sql,
                         const Keys&... keys) {
  // The keys bind to ?1, ?2 and so on in the order given, and the query's first column must be the
  // job id. kSameJobQueuedSql takes four keys, the publish query two.
  if (const auto queued = database::query_int64(db, queued_sql, keys...)) return {*queued, false};
  // `now` goes in twice, as the due time and as the creation time, so the job is due at once.
  return {insert_job(db, job.job_type, job.priority, job.payload, job.related_entity_type,
                     job.related_entity_id, job.now, job.now),
          true};
}

// find_or_insert in one immediate write transaction of its own: a second caller waits for the
// first to commit and then finds its job.
template <typename... Keys>
QueuedJob insert_unless_found(SQLite::Database& db, const NewJob& job, const char* queued_sql,
                              const Keys&... keys) {
  // SQLite does not nest transactions, so `db` must have none open here; a caller already inside
  // one needs find_or_insert instead.
  SQLite::Transaction transaction(db, SQLite::TransactionBehavior::IMMEDIATE);
  const QueuedJob queued = find_or_insert(db, job, queued_sql, keys...);
  transaction.commit();
  return queued;
}

// A job of the same type, entity and payload text pending or running.
constexpr const char* kSameJobQueuedSql = R"sql(
SELECT id FROM jobs
WHERE job_type = ?1 AND status IN ('pending', 'running')
  AND related_entity_type = ?2 AND related_entity_id = ?3 AND payload = ?4
LIMIT 1)sql";

}  // namespace

std::int64_t insert_job(SQLite::Database& db, std::string_view job_type, std::int64_t priority,
                        const std::string& payload,
                        const std::optional<std::string>& related_entity_type,
                        std::optional<std::int64_t> related_entity_id, const std::string& due_at,
                        const std::string& now) {
  database::execute(db, R"sql(
INSERT INTO jobs (job_type, status, priority, payload, related_entity_type, related_entity_id,
                  next_run_at, created_at, updated_at)
VALUES (?1, 'pending', ?2, ?3, ?4, ?5, ?6, ?7, ?7))sql",
                    std::string(job_type), priority, payload, related_entity_type,
                    related_entity_id, due_at, now);
  // This is the last insert on this connection, so no other insert may be put between the two
  // statements.
  return db.getLastInsertRowid();
}

std::optional<std::int64_t> insert_job_unless_queued(
    const database::PoolHandle& db, std::string_view job_type, std::int64_t priority,
    const std::string& payload, const std::string& related_entity_type,
    std::int64_t related_entity_id, const std::string& now) {
  database::PooledConnection connection = db->acquire();
  const QueuedJob job = insert_unless_found(
      *connection, {job_type, priority, payload, related_entity_type, related_entity_id, now},
      kSameJobQueuedSql, std::string(job_type), related_entity_type, related_entity_id, payload);
  if (!job.inserted) return std::nullopt;
  return job.id;
}

std::optional<std::int64_t> insert_job_unless_queued(
    SQLite::Database& db, std::string_view job_type, std::int64_t priority,
    const std::string& payload, const std::string& related_entity_type,
    std::int64_t related_entity_id, const std::string& now) {
  const QueuedJob job = find_or_insert(
      db, {job_type, priority, payload, related_entity_type, related_entity_id, now},
      kSameJobQueuedSql, std::string(job_type), related_entity_type, related_entity_id, payload);
  if (!job.inserted) return std::nullopt;
  return job.id;
}

QueuedJob insert_publish_job_unless_queued(SQLite::Database& db, std::int64_t product_id,
                                           std::int64_t marketplace_id, const std::string& payload,
                                           const std::string& now) {
  // Built on the first call and kept, so c_str() stays valid. The lookup goes by the marketplace
  // inside the payload, not by the payload text: a queued job for product 7 and marketplace 2 is
  // found even if its other fields differ. For the same reason `payload` must carry the
  // `marketplace_id` passed beside it, or the next call will not find this job.
  static const std::string queued_sql =
      fmt::format("SELECT job_id FROM ({}) WHERE product_id = ?1 AND marketplace_id = ?2",
                  kQueuedPublishJobsSql);
  return insert_unless_found(
      db, {kPublishProductJob, kPublishPriority, payload, "product", product_id, now},
      queued_sql.c_str(), product_id, marketplace_id);
}

bool claim_job(SQLite::Database& db, std::int64_t job_id, const std::string& now,
               std::string_view owner) {
  // The status test and the change are one statement, so of two callers claiming the same id one
  // changes 1 row and the other 0. The attempt is counted here and not at the end of the run, so a
  // run that is cut off still counts.
  SQLite::Statement claim(db, R"sql(
UPDATE jobs SET status = 'running', locked_at = ?1, locked_by = ?2,
                attempt_count = attempt_count + 1, next_run_at = NULL, updated_at = ?1
WHERE id = ?3 AND status = 'pending')sql");
  database::bind_values(claim, now, std::string(owner), job_id);
  return claim.exec() == 1;
}

void record_run_success(SQLite::Database& db, std::int64_t job_id) {
  // Matches by id alone, without a status test, so it is for the caller whose claim_job answered
  // true.
  database::execute(db, R"sql(
UPDATE jobs SET status = 'success', locked_at = NULL, locked_by = NULL, error_message = NULL,
                updated_at = ?1
WHERE id = ?2)sql",
                    shared::now_rfc3339(), job_id);
}

void record_run_failure(SQLite::Database& db, std::int64_t job_id, const std::string& error,
                        const std::optional<std::string>& retry_at) {
  // `retry_at` decides both the status and the due time, so the two cannot disagree.
  // `attempt_count` stays as claim_job left it, which lets attempts add up over retries: a job
  // claimed, failed and claimed again stands at 2.
  database::execute(db, R"sql(
UPDATE jobs SET status = ?1, locked_at = NULL, locked_by = NULL, error_message = ?2,
                next_run_at = ?3, updated_at = ?4
WHERE id = ?5)sql",
                    std::string(retry_at ? "pending" : "failed"), error, retry_at,
                    shared::now_rfc3339(), job_id);
}

void requeue_failed_job(SQLite::Database& db, std::int64_t job_id) {
  SQLite::Statement status(db, "SELECT status FROM jobs WHERE id = ?1");
  status.bind(1, job_id);
  if (!status.executeStep()) throw UserError("Job bulunamadı.");
  if (status.getColumn(0).getString() != "failed") {
    throw UserError("Yalnızca hatalı job kayıtları tekrar denenebilir.");
  }
  // A stepped SELECT keeps its read open, and SQLite can refuse the UPDATE as busy if another
  // connection has written since that read began; the reset ends it first.
  status.reset();
  const std::string now = shared::now_rfc3339();
  // With the count back at 0, the next claim is attempt 1 again. The status test is repeated
  // because the job may have changed since it was read.
  database::execute(db, R"sql(
UPDATE jobs SET status = 'pending', attempt_count = 0, next_run_at = ?1, locked_at = NULL,
                locked_by = NULL, error_message = NULL, updated_at = ?1
WHERE id = ?2 AND status = 'failed')sql",
                    now, job_id);
  insert_app_log(db, "info", kJobLogSource,
                 fmt::format("Job #{} manuel tekrar deneme için kuyruğa alındı", job_id),
                 std::nullopt);
}

std::int64_t delete_jobs_not_running(SQLite::Database& db) {
  // exec answers the number of rows changed, so the result is 0 when only running jobs are left.
  return db.exec("DELETE FROM jobs WHERE status != 'running'");
}

void end_pending_job(SQLite::Database& db, std::int64_t job_id, const std::string& note,
                     const std::string& now) {
  // The lock columns are not touched, since each move back to pending in this code already clears
  // them.
  database::execute(db, R"sql(
UPDATE jobs SET status = 'failed', error_message = ?1, next_run_at = NULL, updated_at = ?2
WHERE id = ?3 AND status = 'pending')sql",
                    note, now, job_id);
  insert_app_log(db, "info", kJobLogSource, fmt::format("Job #{} failed", job_id), note);
}

void release_running_jobs(SQLite::Database& db, const std::string& now,
                          const std::string& publish_note) {
  // The ids are gathered first and the SELECT is closed by its block, so the updates below do not
  // change `jobs` while it is still being read.
  std::vector<std::int64_t> ids;
  std::vector<std::int64_t> publish_ids;
  {
    // The comparison yields 1 or 0 for each row, which picks the list its id goes to.
    SQLite::Statement running(
        db,
        "SELECT id, job_type = 'publish_product' FROM jobs WHERE status = 'running' ORDER BY id");
    while (running.executeStep()) {
      (running.getColumn(1).getInt() ? publish_ids : ids)
          .push_back(running.getColumn(0).getInt64());
    }
  }
  // A product create or update cut off in flight may have reached the marketplace: sent again
  // blindly, it could be listed twice. Price and stock jobs send absolute values and may run again.
  for (const std::int64_t id : publish_ids) {
    database::execute(db, R"sql(
UPDATE jobs SET status = 'failed', locked_at = NULL, locked_by = NULL, error_message = ?1,
                next_run_at = NULL, updated_at = ?2
WHERE id = ?3 AND status = 'running')sql",
                      publish_note, now, id);
    insert_app_log(db, "warn", kJobLogSource, fmt::format("Job #{} failed", id), publish_note);
  }
  for (const std::int64_t id : ids) {
    // `next_run_at` stays NULL as claim_job left it, and the cut-off run stays counted: a job
    // claimed once keeps `attempt_count` 1, and its next claim makes it 2.
    database::execute(db, R"sql(
UPDATE jobs SET status = 'pending', locked_at = NULL, locked_by = NULL, updated_at = ?1
WHERE id = ?2 AND status = 'running')sql",
                      now, id);
    insert_app_log(db, "warn", kJobLogSource, fmt::format("Job #{} pending", id),
                   "Önceki süreçte yarım kaldı; tekrar kuyruğa alındı.");
  }
}

}  // namespace kalvento::core::job_queue
