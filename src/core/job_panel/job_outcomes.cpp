#include "core/job_panel/job_outcomes.h"

#include <SQLiteCpp/Statement.h>

#include <set>
#include <string>
#include <string_view>
#include <tuple>

#include "core/database/sql_values.h"
#include "core/job_queue/job_types.h"
#include "core/price_stock/job_payload.h"
#include "core/publication_state/batch_checks.h"
#include "core/publishing/publish_payload.h"
#include "platform/user_error.h"

namespace kalvento::core::job_panel {
namespace {

using database::optional_text;
using jobs::JobDto;
using jobs::read_job_payload;

// The product and marketplace a job hands over, and which columns of the publication follow its
// operation; none for a job of another type or with an unreadable payload.
struct HandedOver {
  std::int64_t product_id = 0;
  std::int64_t marketplace_id = 0;
  bool publish = true;
  std::optional<std::string> batch_request_id;
};

// The job's payload record, or none when it does not read.
template <typename Payload>
std::optional<Payload> readable_payload(const JobDto& job, std::string_view missing_text) {
  try {
    return read_job_payload<Payload>(job, missing_text);
  } catch (const UserError&) {
    return std::nullopt;
  }
}

std::optional<HandedOver> handed_over(const JobDto& job) {
  if (job.job_type == job_queue::kPublishProductJob) {
    const auto payload = readable_payload<publishing::PublishProductJobPayload>(
        job, publishing::kMissingPublishPayload);
    if (!payload) return std::nullopt;
    return HandedOver{payload->product_id, payload->marketplace_id, true, std::nullopt};
  }
  if (job.job_type == job_queue::kSyncPriceStockJob) {
    const auto payload = readable_payload<price_stock::SyncPriceStockJobPayload>(
        job, price_stock::kMissingPriceStockPayload);
    if (!payload) return std::nullopt;
    return HandedOver{payload->product_id, payload->marketplace_id, false, std::nullopt};
  }
  if (job.job_type != job_queue::kCheckMarketplaceBatchJob) return std::nullopt;
  const auto payload = readable_payload<publication_state::CheckMarketplaceBatchJobPayload>(
      job, publication_state::kMissingBatchCheckPayload);
  if (!payload || (payload->operation != job_queue::kPublishProductJob &&
                   payload->operation != job_queue::kSyncPriceStockJob)) {
    return std::nullopt;
  }
  return HandedOver{payload->product_id, payload->marketplace_id,
                    payload->operation == job_queue::kPublishProductJob, payload->batch_request_id};
}

}  // namespace

void add_publication_outcomes(SQLite::Database& db, std::vector<JobDto>& jobs) {
  SQLite::Statement publication(db, R"sql(
SELECT last_publish_status, last_publish_batch_status, last_publish_message, last_publish_batch_id,
       last_price_stock_status, last_price_stock_batch_status, last_price_stock_message,
       last_price_stock_batch_id
FROM product_marketplace_syncs WHERE product_id = ?1 AND marketplace_id = ?2)sql");
  // One outcome of an operation on a product and marketplace is shown once: on the newest listed
  // submission (publish or price and stock job) of it, and on a batch check only when no
  // submission of it is listed. The submission and the check that read its outcome are one
  // refusal, not two.
  using Key = std::tuple<bool, std::int64_t, std::int64_t>;
  const auto key_of = [](const HandedOver& handed) {
    return Key{handed.publish, handed.product_id, handed.marketplace_id};
  };
  std::set<Key> submitted;
  for (const JobDto& job : jobs) {
    const std::optional<HandedOver> handed = handed_over(job);
    if (handed && !handed->batch_request_id) submitted.insert(key_of(*handed));
  }
  std::set<Key> seen;
  for (JobDto& job : jobs) {
    const std::optional<HandedOver> handed = handed_over(job);
    if (!handed) continue;
    const Key key = key_of(*handed);
    if (handed->batch_request_id && submitted.contains(key)) continue;
    if (seen.contains(key)) continue;
    publication.reset();
    database::bind_values(publication, handed->product_id, handed->marketplace_id);
    if (!publication.executeStep()) continue;
    const int first = handed->publish ? 0 : 4;
    const auto column = [&](int offset) {
      return optional_text(publication.getColumn(first + offset));
    };
    // The check of a batch the publication no longer holds says nothing of it.
    if (handed->batch_request_id && column(3) != handed->batch_request_id) continue;
    seen.insert(key);
    if (job.status != "success") continue;
    job.publication_status = column(0);
    job.publication_batch_status = column(1);
    job.publication_message = column(2);
  }
}

}  // namespace kalvento::core::job_panel
