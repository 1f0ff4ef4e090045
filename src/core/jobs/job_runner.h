#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "core/jobs/job_handlers.h"
#include "core/jobs/job_records.h"

namespace kalvento::core::jobs {

// One step of the job queue: the most urgent due job is claimed, run by the handler of its type,
// and its outcome recorded on its row; a failed run is due again after a growing pause while
// attempts are left. Answers none when no job is due. A handler's error never ends the step: it
// becomes the job's error and the answer's message. A database error of the queue's own
// bookkeeping (pick, claim, finish, log, read-back) ends the step with that error.
//
// A job is claimed only while it is still pending, so two steps at once never run one job twice:
// the one that loses the claim picks again.
std::optional<JobRunResult> run_next_job_internal(const JobContext& context);

// Whether an error text says the marketplace limits the request rate: it contains "rate limit",
// "too many requests" (in any ASCII letter case; HTTP 429 arrives as "429 Too Many Requests") or
// "çok fazla istek" (its ASCII letters in any case). A bare "429" is no such text: it also
// appears in barcodes and ids.
bool is_rate_limit_error(std::string_view text);

// The pause before the next run of a job that failed after `attempts_before` earlier runs:
// 60 seconds, 300 for a rate-limit error, doubled per earlier run, at most 1800.
std::int64_t retry_delay_seconds(std::int64_t attempts_before, std::string_view error);

}  // namespace kalvento::core::jobs
