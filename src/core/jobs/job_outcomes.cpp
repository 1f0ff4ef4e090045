/*
 * Adds to listed jobs what the marketplace made of the product they handed over. Each job's
 * payload is reduced to product, marketplace and operation, and the matching publication row
 * supplies the outcome. That row holds just the latest state per operation, so an outcome goes
 * only to the newest job of its kind, and the caller must pass the jobs newest first.
 */
#include "core/jobs/job_outcomes.h"

#include <SQLiteCpp/Statement.h>

#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <tuple>

#include "core/database/sql_values.h"
#include "core/job_queue/job_types.h"

namespace kalvento::core::jobs {
namespace {

using database::optional_text;

// The product and marketplace a job hands over, and which columns of the publication follow its
// operation; none for a job of another type or with an unreadable payload.
struct HandedOver {
  std::int64_t product_id = 0;
  std::int64_t marketplace_id = 0;
  bool publish = true;
  // Set for batch check jobs alone; it ties the job to one batch of the publication.
  std::optional<std::string> batch_request_id;
};

std::optional<HandedOver> handed_over(const JobDto& job) {
  if (job.job_type != job_queue::kPublishProductJob &&
      job.job_type != job_queue::kSyncPriceStockJob &&
      job.job_type != job_queue::kCheckMarketplaceBatchJob) {
    return std::nullopt;
  }
  // With exceptions off, a missing or broken payload parses to a discarded value, which is no
  // object and ends in none below.
  const nlohmann::json payload = nlohmann::json::parse(job.payload.value_or(""), nullptr, false);
  if (!payload.is_object()) return std::nullopt;
  const auto id = [&](const char* key) -> std::optional<std::int64_t> {
    const auto found = payload.find(key);
    if (found == payload.end() || !found->is_number_integer()) return std::nullopt;
    return found->get<std::int64_t>();
  };
  const auto text = [&](const char* key) -> std::optional<std::string> {
    const auto found = payload.find(key);
    if (found == payload.end() || !found->is_string()) return std::nullopt;
    return found->get<std::string>();
  };
  const auto product_id = id("product_id");
  const auto marketplace_id = id("marketplace_id");
  if (!product_id || !marketplace_id) return std::nullopt;
  HandedOver handed{*product_id, *marketplace_id, job.job_type == job_queue::kPublishProductJob,
                    std::nullopt};
  if (job.job_type == job_queue::kCheckMarketplaceBatchJob) {
    const auto operation = text("operation");
    // An absent operation equals neither name, so it is turned away here too.
    if (operation != job_queue::kPublishProductJob && operation != job_queue::kSyncPriceStockJob)
      return std::nullopt;
    handed.publish = operation == job_queue::kPublishProductJob;
    handed.batch_request_id = text("batch_request_id");
    if (!handed.batch_request_id) return std::nullopt;
  }
  return handed;
}

}  // namespace

void add_publication_outcomes(SQLite::Database& db, std::vector<JobDto>& jobs) {
  SQLite::Statement publication(db, R"sql(
SELECT last_publish_status, last_publish_batch_status, last_publish_message, last_publish_batch_id,
       last_price_stock_status, last_price_stock_batch_status, last_price_stock_message,
       last_price_stock_batch_id
FROM product_marketplace_syncs WHERE product_id = ?1 AND marketplace_id = ?2)sql");
  // The job type is part of the key, so a publish job and the batch check that follows it can both
  // show an outcome.
  std::set<std::tuple<std::string, bool, std::int64_t, std::int64_t>> seen;
  for (JobDto& job : jobs) {
    const std::optional<HandedOver> handed = handed_over(job);
    if (!handed) continue;
    // The key is recorded before the status is tested. If publish job 9 is pending and the older
    // job 7 of the same product and marketplace succeeded, 9 takes the key and 7 shows nothing,
    // since the row may already speak of 9.
    const bool newest =
        seen.emplace(job.job_type, handed->publish, handed->product_id, handed->marketplace_id)
            .second;
    if (!newest || job.status != "success") continue;
    publication.reset();
    database::bind_values(publication, handed->product_id, handed->marketplace_id);
    if (!publication.executeStep()) continue;
    // Both operations have four columns in the same order: for price and stock, column(3) reads
    // index 4 + 3 = 7, its batch id.
    const int first = handed->publish ? 0 : 4;
    const auto column = [&](int offset) {
      return optional_text(publication.getColumn(first + offset));
    };
    // The publication has moved on to another batch, or holds none, so its state does not describe
    // this check.
    if (handed->batch_request_id && column(3) != handed->batch_request_id) continue;
    job.publication_status = column(0);
    job.publication_batch_status = column(1);
    job.publication_message = column(2);
  }
}

}  // namespace kalvento::core::jobs
