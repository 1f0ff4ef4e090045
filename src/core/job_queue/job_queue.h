#pragma once

#include <SQLiteCpp/Database.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/database/connection.h"

namespace kalvento::core::job_queue {

// The rows of the job queue: every statement that writes `jobs` lives here or beside it, so the
// producers of all rooms, the runner and the upkeep meet the queue in one place. Reading jobs
// and running them is the runner's (core/jobs).

// Inserts one pending job due at `due_at` (created and updated at `now`) and answers its id.
std::int64_t insert_job(SQLite::Database& db, std::string_view job_type, std::int64_t priority,
                        const std::string& payload,
                        const std::optional<std::string>& related_entity_type,
                        std::optional<std::int64_t> related_entity_id, const std::string& due_at,
                        const std::string& now);

// Inserts one pending job of the entity, due at `now`, unless a pending or running one of the
// same type, entity and payload text exists; the check and the insert share one write
// transaction, so two callers cannot both queue it. Answers the new job's id, or none for a
// duplicate.
std::optional<std::int64_t> insert_job_unless_queued(
    const database::PoolHandle& db, std::string_view job_type, std::int64_t priority,
    const std::string& payload, const std::string& related_entity_type,
    std::int64_t related_entity_id, const std::string& now);

// As above, on `db` inside the caller's open write transaction: the job commits or rolls back
// with what the caller wrote beside it.
std::optional<std::int64_t> insert_job_unless_queued(
    SQLite::Database& db, std::string_view job_type, std::int64_t priority,
    const std::string& payload, const std::string& related_entity_type,
    std::int64_t related_entity_id, const std::string& now);

// The oldest `publish_product` job pending or running of each product and marketplace, as rows
// (`product_id`, `marketplace_id`, `job_id`). A publication with one is on its way.
inline constexpr const char* kQueuedPublishJobsSql = R"sql(
SELECT related_entity_id AS product_id,
       CAST(json_extract(payload, '$.marketplace_id') AS INTEGER) AS marketplace_id,
       MIN(id) AS job_id
FROM jobs
WHERE job_type = 'publish_product' AND status IN ('pending', 'running')
  AND related_entity_type = 'product' AND json_valid(payload)
GROUP BY 1, 2)sql";

// A job asked for: the one the call queued, or the one already queued in its stead.
struct QueuedJob {
  std::int64_t id = 0;
  bool inserted = false;
};

// Inserts one pending `publish_product` job of the product with `payload`, due at `now`, unless
// the product has one for the marketplace (kQueuedPublishJobsSql); the check and the insert share
// one write transaction opened on `db`, so two callers cannot both queue it.
QueuedJob insert_publish_job_unless_queued(SQLite::Database& db, std::int64_t product_id,
                                           std::int64_t marketplace_id, const std::string& payload,
                                           const std::string& now);

// Takes the job for a run by `owner` at `now`: running and locked, one attempt more, no longer
// due. Only a job still pending is taken; answers whether this call took it.
bool claim_job(SQLite::Database& db, std::int64_t job_id, const std::string& now,
               std::string_view owner);

// Ends a run that succeeded: the job is a success, unlocked, without an error.
void record_run_success(SQLite::Database& db, std::int64_t job_id);

// Ends a run that failed with `error`: the job is pending again, due at `retry_at`, or failed for
// good without one; unlocked either way.
void record_run_failure(SQLite::Database& db, std::int64_t job_id, const std::string& error,
                        const std::optional<std::string>& retry_at);

// Puts one failed job back in the queue, due now with its attempts anew, and logs it. Refuses
// with "Job bulunamadı." for an id of no job and "Yalnızca hatalı job kayıtları tekrar
// denenebilir." for a job that did not fail.
void requeue_failed_job(SQLite::Database& db, std::int64_t job_id);

// Deletes every job that is not running and answers how many went. Rows that reference a job
// let go of it first.
std::int64_t delete_jobs_not_running(SQLite::Database& db);

// A pending job ends "failed" with `note` as its error, unsent and no longer due, with an "info"
// log row; a job no longer pending stays as it is.
void end_pending_job(SQLite::Database& db, std::int64_t job_id, const std::string& note,
                     const std::string& now);

// Every running job goes back to pending with its lock cleared and its attempts as they were,
// with one "warn" log row each; a running `publish_product` job fails instead, unlocked, with
// `publish_note` as its error and log row, and stays retryable by hand. Runs in the caller's
// transaction.
void release_running_jobs(SQLite::Database& db, const std::string& now,
                          const std::string& publish_note);

// The deletions of the jobs of a product, and of a feed source, that go with it (?1 is its id).
inline constexpr const char* kDeleteJobsOfProductSql =
    "DELETE FROM jobs WHERE related_entity_type = 'product' AND related_entity_id = ?1";
inline constexpr const char* kDeleteJobsOfXmlSourceSql =
    "DELETE FROM jobs WHERE related_entity_type = 'xml_source' AND related_entity_id = ?1";

}  // namespace kalvento::core::job_queue
