#pragma once

#include <string>

#include "core/jobs/job_handlers.h"

namespace kalvento::core::jobs {

// Imports the feed source of the job's payload; records that fail inside the import are counted
// in the message, not a failure of the job.
std::string run_import_xml_job(const JobContext& context, const JobDto& job);

}  // namespace kalvento::core::jobs
