#pragma once

#include <SQLiteCpp/Database.h>

#include <cstdint>
#include <vector>

#include "core/database/connection.h"
#include "core/jobs/job_records.h"
#include "core/profile_scope.h"

namespace kalvento::core::jobs {

// The jobs as the user sees and handles them: one job or the newest ones with the names their
// payloads point at, and a failed job put back in the queue.

// The job with its target names; the SQL layer's row-not-found error when the id has no row.
JobDto get_job(SQLite::Database& db, std::int64_t job_id);
JobDto get_job(const database::PoolHandle& db, std::int64_t job_id);

// The 100 newest jobs of the profile, the later created first, ties by the higher id, with the
// marketplace's outcome where the job's publication holds it. Product names come from the catalog
// the profile reads.
std::vector<JobDto> list_jobs(const ProfileScope& profile);

// Puts one failed job back in the queue, due now with its attempts anew, and answers it
// (job_queue::requeue_failed_job says what it refuses).
JobDto retry_failed_job(const database::PoolHandle& db, std::int64_t job_id);

}  // namespace kalvento::core::jobs
