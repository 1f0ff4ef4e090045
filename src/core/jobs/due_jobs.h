#pragma once

#include <SQLiteCpp/Database.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/jobs/job_handlers.h"
#include "core/jobs/job_records.h"

namespace kalvento::core::jobs {

// The answer of run_due_jobs.
struct JobBatchRunResult {
  std::int64_t processed_count = 0;
  bool stopped_early = false;
  std::string message;
  std::vector<JobRunResult> runs;
};

void to_json(nlohmann::ordered_json& out, const JobBatchRunResult& result);

// The feed sources' periodic price and stock checks: each active URL or file source with checks
// on (those never checked first, then the longest unchecked, at most `limit`) whose interval, at
// least 15 minutes, has passed gets an `import_xml` job (priority 60, due now) unless an import
// of it is already pending or running, and its check time is set to now. Answers how many were
// queued; the sources handled before a database error stay queued.
std::int64_t enqueue_due_xml_price_stock_checks_internal(SQLite::Database& db, std::int64_t limit);

// Queues the due feed checks, then runs up to `limit` runner steps (5 when absent, else 1..25),
// stopping when no job is due or when a run that did not succeed failed on a rate-limit text.
// Each keyring item the steps read is read once for the whole run.
// A bookkeeping error of a step ends the whole call with that error.
JobBatchRunResult run_due_jobs(const JobContext& context, std::optional<std::int64_t> limit);

}  // namespace kalvento::core::jobs
