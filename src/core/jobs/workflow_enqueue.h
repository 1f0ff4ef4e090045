#pragma once

#include <cstdint>
#include <vector>

#include "core/database/connection.h"
#include "core/jobs/job_records.h"
#include "core/profile_scope.h"

namespace kalvento::core::jobs {

// The four jobs of the order and invoice workflow (import orders, make drafts, issue them, send
// their links), in that order of priority, with the limit cut to 1..100 and one time for all;
// answered in insertion order. An insert that fails ends the call; the jobs before it stay.
std::vector<JobDto> enqueue_orders_invoice_workflow(const database::PoolHandle& db,
                                                    std::int64_t limit);

// The import of one feed source (priority 50, due now), in a profile that owns its catalog. The
// source is not looked up: the job's run reports a source that is gone.
JobDto enqueue_import_xml_source(const ProfileScope& profile, std::int64_t source_id);

}  // namespace kalvento::core::jobs
