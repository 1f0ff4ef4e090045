/*
 * Queue rows live in the `jobs` table of one profile database and are written, read, requeued and
 * cleared here. A job enters as 'pending' with a due time. A failed one returns to 'pending'
 * through a manual retry, and clearing deletes whatever is not 'running'. Functions that take a
 * plain database work on the caller's connection and so inside its transaction, if one is open;
 * those that take a pool handle or a profile acquire their own connection for the call. When the
 * profile reads another catalog, listing needs a second step that replaces product names after the
 * profile's connection has been given back.
 */
#include "core/jobs/job_store.h"

#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>
#include <fmt/format.h>

#include "core/database/sql_values.h"
#include "core/jobs/job_outcomes.h"
#include "core/jobs/job_reads.h"
#include "core/shared/timestamps.h"
#include "platform/user_error.h"

namespace kalvento::core::jobs {

// `created_at` is stamped here, so callers cannot backdate a row. The views are copied into
// strings for binding, and an absent `context` is handed on as an empty optional.
void insert_app_log(SQLite::Database& db, std::string_view level, std::string_view source,
                    std::string_view message, const std::optional<std::string>& context) {
  database::execute(db,
                    "INSERT INTO app_logs (level, source, message, context, created_at) "
                    "VALUES (?1, ?2, ?3, ?4, ?5)",
                    std::string(level), std::string(source), std::string(message), context,
                    shared::now_rfc3339());
}

void insert_app_log(const database::PoolHandle& db, std::string_view level, std::string_view source,
                    std::string_view message, const std::optional<std::string>& context) {
  database::PooledConnection connection = db->acquire();
  insert_app_log(*connection, level, source, message, context);
}

// A missing row is an error here, not an empty answer, so callers that have just written the job
// can use the result directly.
JobDto get_job(SQLite::Database& db, std::int64_t job_id) {
  std::optional<JobDto> job = read_job(db, job_id);
  if (!job) database::throw_row_not_found();
  // `*job` is an lvalue, so without the move the whole record would be copied into the return
  // value.
  return std::move(*job);
}

JobDto get_job(const database::PoolHandle& db, std::int64_t job_id) {
  database::PooledConnection connection = db->acquire();
  return get_job(*connection, job_id);
}

namespace {

// A profile that reads another profile's catalog queues jobs for that catalog's products: their
// names come from there, by the payload's product id as the job read takes it.
void name_catalog_products(const ProfileScope& profile, std::vector<JobDto>& jobs) {
  database::PooledConnection catalog = profile.catalog_db()->acquire();
  // The `json_valid` test keeps `json_extract` from raising an error on a malformed payload, which
  // would fail the whole listing. A CASE without a match gives NULL, and `id = NULL` matches no
  // row. A payload such as {"product_id": 42} looks up product 42; one without that key finds
  // nothing.
  SQLite::Statement name(*catalog, R"sql(
SELECT name FROM products
WHERE id = CASE WHEN json_valid(?1) THEN CAST(json_extract(?1, '$.product_id') AS INTEGER) END)sql");
  for (JobDto& job : jobs) {
    // One prepared statement serves the whole list. SQLite refuses new bindings on a statement
    // that has been stepped and not reset, so the reset has to come before the bind.
    name.reset();
    database::bind_values(name, job.payload);
    // The name is overwritten even when the catalog has no such product: a name found in the
    // profile's own tables would belong to a different product with the same id.
    job.product_name =
        name.executeStep() ? std::optional(name.getColumn(0).getString()) : std::nullopt;
  }
}

}  // namespace

std::vector<JobDto> list_jobs(const ProfileScope& profile) {
  std::vector<JobDto> jobs;
  {
    // The inner block returns this connection to the pool before the catalog's is acquired, so the
    // listing does not hold both at once.
    database::PooledConnection connection = profile.db->acquire();
    SQLite::Statement query(*connection, job_select_sql("ORDER BY j.created_at DESC, j.id DESC "
                                                        "LIMIT 100"));
    while (query.executeStep()) jobs.push_back(job_from_row(query));
    // Runs on the same connection once the rows are collected, and fills in the jobs already in
    // the list.
    add_publication_outcomes(*connection, jobs);
  }
  if (profile.reads_main_catalog()) name_catalog_products(profile, jobs);
  return jobs;
}

std::int64_t clear_jobs(const database::PoolHandle& db) {
  database::PooledConnection connection = db->acquire();
  // IMMEDIATE takes the write lock at the start. No other connection can then change a job's
  // status between the two statements, so both see the same set of jobs.
  SQLite::Transaction transaction(*connection, SQLite::TransactionBehavior::IMMEDIATE);
  // The references go first: with foreign keys enforced, deleting a job that a history row still
  // points to would be refused. The WHERE here must stay the same as the DELETE's.
  connection->exec(R"sql(
UPDATE product_change_price_stock_history SET job_id = NULL
WHERE job_id IN (SELECT id FROM jobs WHERE status != 'running'))sql");
  const int deleted = connection->exec("DELETE FROM jobs WHERE status != 'running'");
  // An exception before this point rolls both statements back when the transaction object is
  // destroyed.
  transaction.commit();
  return deleted;
}

// An unknown id and a job in another status fail with different messages for the user, before
// anything is written.
JobDto retry_failed_job(const database::PoolHandle& db, std::int64_t job_id) {
  database::PooledConnection connection = db->acquire();
  SQLite::Statement status(*connection, "SELECT status FROM jobs WHERE id = ?1");
  status.bind(1, job_id);
  if (!status.executeStep()) throw UserError("Job bulunamadı.");
  if (status.getColumn(0).getString() != "failed") {
    throw UserError("Yalnızca hatalı job kayıtları tekrar denenebilir.");
  }
  // Ends the read before the write. Left open, it would keep its snapshot on this connection, and
  // in WAL mode SQLite refuses to turn a stale snapshot into a write.
  status.reset();
  const std::string now = shared::now_rfc3339();
  // The status is tested again in the WHERE because the row may have changed since it was read; a
  // job that is no longer failed keeps its values. Clearing the lock columns and the error leaves
  // no trace of the failed run on the row.
  database::execute(*connection, R"sql(
UPDATE jobs SET status = 'pending', attempt_count = 0, next_run_at = ?1, locked_at = NULL,
                locked_by = NULL, error_message = NULL, updated_at = ?1
WHERE id = ?2 AND status = 'failed')sql",
                    now, job_id);
  insert_app_log(*connection, "info", kJobLogSource,
                 fmt::format("Job #{} manuel tekrar deneme için kuyruğa alındı", job_id),
                 std::nullopt);
  return get_job(*connection, job_id);
}

// `due_at` may lie later than `now`: it goes to `next_run_at` alone, while `now` fills both
// `created_at` and `updated_at`.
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
  // SQLite keeps this id per connection, so it must be read from the same `db` before another
  // insert runs there.
  return db.getLastInsertRowid();
}

}  // namespace kalvento::core::jobs
