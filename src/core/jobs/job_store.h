#pragma once

#include <SQLiteCpp/Database.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/database/connection.h"
#include "core/jobs/job_records.h"
#include "core/profile_scope.h"

namespace kalvento::core::jobs {

// The job queue of one profile database: its rows, the reads that name a job's targets, and the
// log the runner writes its outcomes into.

inline constexpr std::string_view kJobLogSource = "job_runner";

// One `app_logs` row, created now.
void insert_app_log(SQLite::Database& db, std::string_view level, std::string_view source,
                    std::string_view message, const std::optional<std::string>& context);
void insert_app_log(const database::PoolHandle& db, std::string_view level, std::string_view source,
                    std::string_view message, const std::optional<std::string>& context);

// The job with its target names; the SQL layer's row-not-found error when the id has no row.
JobDto get_job(SQLite::Database& db, std::int64_t job_id);
JobDto get_job(const database::PoolHandle& db, std::int64_t job_id);

// The 100 newest jobs of the profile, the later created first, ties by the higher id, with the
// marketplace's outcome where the job's publication holds it. Product names come from the catalog
// the profile reads.
std::vector<JobDto> list_jobs(const ProfileScope& profile);

// Deletes every job that is not running and answers how many went. Price and stock history rows
// keep their events but let go of the deleted jobs, which they reference without an action of
// their own; both happen in one write transaction.
std::int64_t clear_jobs(const database::PoolHandle& db);

// Puts one failed job back in the queue, due now with its attempts anew, and answers it.
JobDto retry_failed_job(const database::PoolHandle& db, std::int64_t job_id);

// Inserts one pending job due at `now` (created and updated then as well) and answers its id.
std::int64_t insert_job(SQLite::Database& db, std::string_view job_type, std::int64_t priority,
                        const std::string& payload,
                        const std::optional<std::string>& related_entity_type,
                        std::optional<std::int64_t> related_entity_id, const std::string& due_at,
                        const std::string& now);

}  // namespace kalvento::core::jobs
