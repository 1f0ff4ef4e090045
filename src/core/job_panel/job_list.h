#pragma once

#include <cstdint>
#include <vector>

#include "core/database/connection.h"
#include "core/jobs/job_records.h"
#include "core/profile_scope.h"

namespace kalvento::core::job_panel {

// The jobs as the user sees and handles them in the job panel: the newest ones with the names
// their payloads point at and what the marketplace made of them, a failed job put back in the
// queue, and the queue cleared.

// The 100 newest jobs of the profile, the later created first, ties by the higher id, with the
// marketplace's outcome where the job's publication holds it. Product names come from the catalog
// the profile reads.
std::vector<jobs::JobDto> list_jobs(const ProfileScope& profile);

// Puts one failed job back in the queue, due now with its attempts anew, and answers it
// (job_queue::requeue_failed_job says what it refuses).
jobs::JobDto retry_failed_job(const database::PoolHandle& db, std::int64_t job_id);

// Deletes every job that is not running and answers how many went. Price and stock history rows
// keep their events but let go of the deleted jobs, which they reference without an action of
// their own; both happen in one write transaction.
std::int64_t clear_jobs(const database::PoolHandle& db);

}  // namespace kalvento::core::job_panel
