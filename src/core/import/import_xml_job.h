#pragma once

#include <cstdint>
#include <string>

#include "core/jobs/job_handlers.h"
#include "core/jobs/job_records.h"
#include "core/profile_scope.h"

namespace kalvento::core::import {

// The feed import as a job (`import_xml`, its payload the runner's ImportJobPayload).

// Imports the feed source of the job's payload; records that fail inside the import are counted
// in the message, not a failure of the job.
std::string run_import_xml_job(const jobs::JobContext& context, const jobs::JobDto& job);

// The import of one feed source (priority 50, due now), in a profile that owns its catalog. The
// source is not looked up: the job's run reports a source that is gone.
jobs::JobDto enqueue_import_xml_source(const ProfileScope& profile, std::int64_t source_id);

// Registers the feed import with the job runner.
void register_job_handlers();

}  // namespace kalvento::core::import
