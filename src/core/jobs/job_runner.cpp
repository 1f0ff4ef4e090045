#include "core/jobs/job_runner.h"

#include <SQLiteCpp/Statement.h>
#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <exception>
#include <string>

#include "core/database/failure_text.h"
#include "core/job_queue/job_log.h"
#include "core/job_queue/job_queue.h"
#include "core/jobs/job_reads.h"
#include "core/shared/ascii_case.h"
#include "core/shared/timestamps.h"
#include "platform/user_error.h"

namespace kalvento::core::jobs {
namespace {

constexpr const char* kLockOwner = "local-worker";
constexpr std::int64_t kBaseDelaySeconds = 60;
constexpr std::int64_t kRateLimitBaseDelaySeconds = 300;
constexpr std::int64_t kMaxDelaySeconds = 1800;

// Claims the most urgent due job and answers it as it was before the claim; none when no job is
// due. A job another step (or clear_jobs) took between the pick and the claim is passed over.
std::optional<JobDto> claim_next_job(SQLite::Database& db) {
  while (true) {
    const std::string now = shared::now_rfc3339();
    const std::optional<std::int64_t> id = pick_due_job_id(db, now);
    if (!id) return std::nullopt;
    std::optional<JobDto> job = read_job(db, *id);
    if (!job) continue;
    if (job_queue::claim_job(db, *id, now, kLockOwner)) return job;
  }
}

// The handler's result message, or the error text that fails the run.
struct RunOutcome {
  bool succeeded = false;
  std::string text;
};

RunOutcome execute(const JobContext& context, const JobDto& job,
                   const std::optional<JobHandler>& handler) {
  try {
    if (!handler) throw UserError(fmt::format("Desteklenmeyen job tipi: {}", job.job_type));
    return {true, handler->run(context, job)};
  } catch (const std::exception& error) {
    return {false, database::failure_text(error)};
  }
}

JobRunResult finish_success(SQLite::Database& db, const JobDto& job, std::string message) {
  job_queue::record_run_success(db, job.id);
  job_queue::insert_app_log(db, "info", job_queue::kJobLogSource,
                            fmt::format("Job #{} success", job.id), message);
  return {get_job(db, job.id), std::move(message)};
}

// The handler's record of the failure on its own rows; a failure of that write is only logged.
void record_handler_failure(const JobContext& context, SQLite::Database& db, const JobDto& job,
                            const std::optional<JobHandler>& handler, const std::string& error) {
  if (!handler || !handler->record_failure) return;
  try {
    handler->record_failure(context, job, error);
  } catch (const std::exception& write_error) {
    try {
      job_queue::insert_app_log(db, "warn", job_queue::kJobLogSource,
                                fmt::format("Job #{} sync failure status kaydedilemedi", job.id),
                                std::string(write_error.what()));
    } catch (const std::exception&) {
      // The job's own failure is still recorded below; this log row is only a note.
    }
  }
}

JobRunResult finish_failure(const JobContext& context, SQLite::Database& db, const JobDto& job,
                            const std::optional<JobHandler>& handler, std::string error) {
  record_handler_failure(context, db, job, handler, error);
  const bool final_attempt = job.attempt_count + 1 >= job.max_attempts;
  const std::string status = final_attempt ? "failed" : "pending";
  const std::optional<std::string> next_run_at =
      final_attempt ? std::nullopt
                    : std::optional(shared::rfc3339_utc(
                          shared::now() +
                          std::chrono::seconds(retry_delay_seconds(job.attempt_count, error))));
  job_queue::record_run_failure(db, job.id, error, next_run_at);
  job_queue::insert_app_log(db, final_attempt ? "error" : "warn", job_queue::kJobLogSource,
                            fmt::format("Job #{} {}", job.id, status), error);
  if (final_attempt && handler && handler->finish_last_failure) {
    handler->finish_last_failure(context, job, error);
  }
  return {get_job(db, job.id), std::move(error)};
}

}  // namespace

std::optional<JobRunResult> run_next_job_internal(const JobContext& context) {
  // The step's statements share one connection: the caller's, or one taken for the step.
  const StepConnection db(context);
  const JobContext step{context.profile, context.keyring, &*db};
  const std::optional<JobDto> job = claim_next_job(*db);
  if (!job) return std::nullopt;
  const std::optional<JobHandler> handler = find_job_handler(job->job_type);
  RunOutcome outcome = execute(step, *job, handler);
  if (outcome.succeeded) return finish_success(*db, *job, std::move(outcome.text));
  return finish_failure(step, *db, *job, handler, std::move(outcome.text));
}

bool is_rate_limit_error(std::string_view text) {
  const std::string lowered = shared::ascii_lowercase(text);
  constexpr std::array<std::string_view, 3> kWords = {"rate limit", "too many requests",
                                                      "çok fazla istek"};
  for (const std::string_view word : kWords) {
    if (lowered.find(word) != std::string::npos) return true;
  }
  return false;
}

std::int64_t retry_delay_seconds(std::int64_t attempts_before, std::string_view error) {
  std::int64_t delay = is_rate_limit_error(error) ? kRateLimitBaseDelaySeconds : kBaseDelaySeconds;
  // Doubling stops at the ceiling, so no count of earlier runs can overflow it.
  for (std::int64_t n = 0; n < attempts_before && delay < kMaxDelaySeconds; ++n) delay *= 2;
  return std::min(delay, kMaxDelaySeconds);
}

}  // namespace kalvento::core::jobs
