#include "core/jobs/due_jobs.h"

#include <SQLiteCpp/Statement.h>
#include <fmt/format.h>

#include <algorithm>
#include <chrono>

#include "core/database/checkpoint_interval.h"
#include "core/database/sql_values.h"
#include "core/job_queue/job_queue.h"
#include "core/job_queue/job_types.h"
#include "core/jobs/job_runner.h"
#include "core/security/read_once_keyring.h"
#include "core/shared/timestamps.h"

namespace kalvento::core::jobs {
namespace {

constexpr std::int64_t kDefaultRunLimit = 5;
constexpr std::int64_t kMaxRunLimit = 25;
constexpr std::int64_t kMaxSourcesChecked = 50;
constexpr std::int64_t kMinCheckIntervalMinutes = 15;
constexpr int kRunCheckpointPages = 10'000;

struct DueSource {
  std::int64_t id = 0;
  std::int64_t interval_minutes = 0;
  std::optional<std::string> last_checked_at;
};

std::vector<DueSource> check_candidates(SQLite::Database& db, std::int64_t limit) {
  SQLite::Statement query(db, R"sql(
SELECT id, price_stock_check_interval_minutes, last_price_stock_checked_at FROM xml_sources
WHERE is_active = 1 AND source_type IN ('url', 'file') AND price_stock_check_enabled = 1
ORDER BY COALESCE(last_price_stock_checked_at, '1970-01-01T00:00:00Z') ASC, id ASC
LIMIT ?1)sql");
  query.bind(1, std::clamp<std::int64_t>(limit, 1, kMaxSourcesChecked));
  std::vector<DueSource> sources;
  while (query.executeStep()) {
    sources.push_back({query.getColumn(0).getInt64(), query.getColumn(1).getInt64(),
                       database::optional_text(query.getColumn(2))});
  }
  return sources;
}

// A source checked less than its interval (at least 15 minutes) ago is not due; a check time
// that does not read as a time counts as due.
bool check_is_due(const DueSource& source, std::chrono::system_clock::time_point now) {
  if (!source.last_checked_at) return true;
  const auto checked = shared::parse_rfc3339(*source.last_checked_at);
  if (!checked) return true;
  const std::int64_t minutes = std::max(source.interval_minutes, kMinCheckIntervalMinutes);
  return now - *checked >= std::chrono::minutes(minutes);
}

bool import_is_queued(SQLite::Database& db, std::int64_t source_id) {
  return database::query_int64(db, R"sql(
SELECT COUNT(*) FROM jobs
WHERE job_type = 'import_xml' AND status IN ('pending', 'running')
  AND related_entity_type = 'xml_source' AND related_entity_id = ?1)sql",
                               source_id)
             .value_or(0) != 0;
}

std::string batch_message(std::int64_t runs, std::int64_t queued, bool stopped_early) {
  if (runs > 0) {
    std::string message =
        fmt::format("{} job calistirildi. {} XML kontrol job'u planlandı.", runs, queued);
    if (stopped_early) message += " Rate limit algilandi, batch erken durduruldu.";
    return message;
  }
  if (queued > 0) return fmt::format("{} XML fiyat/stok kontrol job'u kuyruğa alındı.", queued);
  return "Bekleyen job yok.";
}

}  // namespace

void to_json(nlohmann::ordered_json& out, const JobBatchRunResult& result) {
  out = nlohmann::ordered_json::object();
  out["processed_count"] = result.processed_count;
  out["stopped_early"] = result.stopped_early;
  out["message"] = result.message;
  out["runs"] = result.runs;
}

std::int64_t enqueue_due_xml_price_stock_checks_internal(SQLite::Database& db, std::int64_t limit) {
  std::int64_t queued = 0;
  for (const DueSource& source : check_candidates(db, limit)) {
    if (!check_is_due(source, shared::now())) continue;
    if (import_is_queued(db, source.id)) continue;
    const std::string now = shared::now_rfc3339();
    job_queue::insert_job(db, job_queue::kImportXmlJob, job_queue::kScheduledImportPriority,
                          payload_text(ImportJobPayload{source.id}), "xml_source", source.id, now,
                          now);
    database::execute(db,
                      "UPDATE xml_sources SET last_price_stock_checked_at = ?1, updated_at = ?1 "
                      "WHERE id = ?2",
                      now, source.id);
    ++queued;
  }
  return queued;
}

JobBatchRunResult run_due_jobs(const JobContext& context, std::optional<std::int64_t> limit) {
  const std::int64_t run_limit =
      limit ? std::clamp<std::int64_t>(*limit, 1, kMaxRunLimit) : kDefaultRunLimit;
  // The scheduling and every step run on one connection, whose write-ahead log is copied back
  // less often meanwhile: a run of small commits otherwise spends most of its time waiting for
  // the disk on those copies.
  const StepConnection db(context);
  const database::CheckpointInterval wide(*db, kRunCheckpointPages);
  // The jobs of one marketplace account all read its credentials, and each keyring read opens a
  // Secret Service session of its own: the run reads each item once.
  security::ReadOnceKeyring credentials(context.keyring);
  const JobContext steps{context.profile, credentials, &*db};
  const std::int64_t queued = enqueue_due_xml_price_stock_checks_internal(*db, run_limit);
  JobBatchRunResult result;
  while (static_cast<std::int64_t>(result.runs.size()) < run_limit) {
    std::optional<JobRunResult> run = run_next_job_internal(steps);
    if (!run) break;
    // Only a run that failed on the marketplace's rate limit stops the batch: a successful
    // run whose message happens to quote such words does not.
    const bool rate_limited = run->job.status != "success" && is_rate_limit_error(run->message);
    result.runs.push_back(std::move(*run));
    if (rate_limited) {
      result.stopped_early = true;
      break;
    }
  }
  result.processed_count = static_cast<std::int64_t>(result.runs.size());
  result.message = batch_message(result.processed_count, queued, result.stopped_early);
  return result;
}

}  // namespace kalvento::core::jobs
