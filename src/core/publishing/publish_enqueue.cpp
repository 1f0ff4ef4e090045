/*
 * Queues publish jobs and batch rechecks after checking that they are allowed. A single
 * publication checks readiness, inserts the job and reads it back; the batch form runs the same
 * two guards per product on one connection and collects failures instead of stopping. A recheck
 * validates the operation, the batch id and the stored status before it inserts its job. The JSON
 * functions convert the batch request and result.
 */
#include "core/publishing/publish_enqueue.h"

#include <SQLiteCpp/Statement.h>
#include <fmt/format.h>

#include <algorithm>

#include "core/database/failure_text.h"
#include "core/database/sql_values.h"
#include "core/job_queue/job_queue.h"
#include "core/job_queue/job_types.h"
#include "core/jobs/job_reads.h"
#include "core/publication_state/batch_checks.h"
#include "core/publication_state/job_guards.h"
#include "core/publishing/publish_payload.h"
#include "core/shared/json_fields.h"
#include "core/shared/timestamps.h"
#include "core/shared/trim.h"
#include "platform/user_error.h"

namespace kalvento::core::publishing {
namespace {

using jobs::get_job;
using jobs::JobDto;
using publication_state::ensure_product_ready;

// Applied to distinct product ids, after repeats are removed.
constexpr std::size_t kMaxBatchProducts = 500;

// The stored status of the operation's batch with this id; none when the publication stores
// another batch, or none.
std::optional<std::string> stored_batch_status(SQLite::Database& db, std::int64_t product_id,
                                               std::int64_t marketplace_id,
                                               const std::string& operation,
                                               const std::string& batch_request_id) {
  // A publication keeps separate batch columns for publishing and for price and stock, and the
  // operation picks the pair. Any operation other than publishing falls to the price and stock
  // query, so the caller must have rejected unknown ones first.
  SQLite::Statement query(db, operation == job_queue::kPublishProductJob ? R"sql(
SELECT last_publish_batch_status FROM product_marketplace_syncs
WHERE product_id = ?1 AND marketplace_id = ?2 AND last_publish_batch_id = ?3
LIMIT 1)sql"
                                                                         : R"sql(
SELECT last_price_stock_batch_status FROM product_marketplace_syncs
WHERE product_id = ?1 AND marketplace_id = ?2 AND last_price_stock_batch_id = ?3
LIMIT 1)sql");
  database::bind_values(query, product_id, marketplace_id, batch_request_id);
  if (!query.executeStep()) return std::nullopt;
  // A matching batch whose status is NULL also answers none, so the caller cannot tell it from a
  // batch that was not found.
  return database::optional_text(query.getColumn(0));
}

// Throws a user error at the first rule that fails and returns quietly when the recheck may go
// ahead. The operation is tested first because the lookup relies on it being one of the two known
// values.
void ensure_batch_recheck_allowed(SQLite::Database& db, std::int64_t product_id,
                                  std::int64_t marketplace_id, const std::string& operation,
                                  const std::string& batch_request_id) {
  if (operation != job_queue::kPublishProductJob && operation != job_queue::kSyncPriceStockJob) {
    throw UserError("Desteklenmeyen batch operasyonu.");
  }
  if (batch_request_id.empty()) throw UserError("Batch ID zorunlu.");
  const std::optional<std::string> status =
      stored_batch_status(db, product_id, marketplace_id, operation, batch_request_id);
  if (!status) throw UserError("Batch kaydı bu ürün ve pazaryeri için bulunamadı.");
  // A batch with a finished status has nothing left to wait for, so only one still pending gets
  // another check.
  if (!publication_state::is_pending_batch_status(*status)) {
    throw UserError("Yalnızca bekleyen batch kayıtları tekrar kontrol edilebilir.");
  }
}

}  // namespace

// Both fields are read through the required readers, so a request without one is refused before
// any queueing starts.
void from_json(const nlohmann::json& in, EnqueuePublishProductsBatchRequest& request) {
  request.product_ids = shared::required_integer_list(in, "product_ids");
  request.marketplace_id = shared::required_field<std::int64_t>(in, "marketplace_id");
}

void to_json(nlohmann::ordered_json& out, const EnqueuePublishProductsBatchResult& result) {
  out = nlohmann::ordered_json::object();
  out["requested_count"] = result.requested_count;
  out["queued_count"] = result.queued_count;
  out["failed_count"] = result.failed_count;
  out["job_ids"] = result.job_ids;
  out["failures"] = nlohmann::ordered_json::array();
  for (const EnqueuePublishProductFailure& failure : result.failures) {
    out["failures"].push_back({{"product_id", failure.product_id}, {"error", failure.error}});
  }
}

// The insert answers with a job id in both cases: the new job's, or that of the job already
// queued. The inserted flag tells them apart, and in the second case the id goes into the refusal.
std::int64_t enqueue_publish_product_job(SQLite::Database& db, std::int64_t product_id,
                                         std::int64_t marketplace_id) {
  // A second job would send the product again while the first is still on its way.
  const job_queue::QueuedJob job = job_queue::insert_publish_job_unless_queued(
      db, product_id, marketplace_id,
      payload_text(PublishProductJobPayload{product_id, marketplace_id}), shared::now_rfc3339());
  if (!job.inserted) {
    throw UserError(fmt::format(
        "Ürün #{} bu pazaryerine gönderilmek üzere zaten kuyrukta: Job #{}.", product_id, job.id));
  }
  return job.id;
}

JobDto enqueue_publish_product(const database::PoolHandle& db, std::int64_t product_id,
                               std::int64_t marketplace_id) {
  database::PooledConnection connection = db->acquire();
  // Must run before the insert: when it throws, no job has been queued.
  ensure_product_ready(*connection, product_id, marketplace_id);
  const std::int64_t id = enqueue_publish_product_job(*connection, product_id, marketplace_id);
  return get_job(*connection, id);
}

EnqueuePublishProductsBatchResult enqueue_publish_products_batch(
    const database::PoolHandle& db, const EnqueuePublishProductsBatchRequest& request) {
  std::vector<std::int64_t> ids = request.product_ids;
  // std::unique removes only neighbouring repeats, so the ids must be sorted first: 7, 3, 7
  // becomes 3, 7, 7 and then 3, 7.
  std::ranges::sort(ids);
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  if (ids.empty()) throw UserError("Kuyruğa alınacak ürün seçilmedi.");
  // Checked after the repeats are gone, so 600 picks with 200 repeats count as 400 and pass. Both
  // size checks come before a connection is taken.
  if (ids.size() > kMaxBatchProducts) {
    throw UserError("Tek seferde en fazla 500 ürün kuyruğa alınabilir.");
  }
  database::PooledConnection connection = db->acquire();
  EnqueuePublishProductsBatchResult result;
  // Counts distinct products, not the picks sent in, so it equals queued plus failed at the end.
  result.requested_count = static_cast<std::int64_t>(ids.size());
  for (const std::int64_t product_id : ids) {
    // The try block surrounds one product, so a refusal leaves the jobs queued before it in place
    // and the loop goes on. With products 3, 7 and 9 where 7 is not ready, the result is 3
    // requested, 2 queued and 1 failed.
    try {
      ensure_product_ready(*connection, product_id, request.marketplace_id);
      result.job_ids.push_back(
          enqueue_publish_product_job(*connection, product_id, request.marketplace_id));
    } catch (const std::exception& error) {
      result.failures.push_back({product_id, database::failure_text(error)});
    }
  }
  result.queued_count = static_cast<std::int64_t>(result.job_ids.size());
  result.failed_count = static_cast<std::int64_t>(result.failures.size());
  return result;
}

JobDto enqueue_marketplace_batch_recheck(const database::PoolHandle& db, std::int64_t product_id,
                                         std::int64_t marketplace_id, const std::string& operation,
                                         const std::string& batch_request_id) {
  // Trimmed before the guard, so an id of blanks only is refused as empty, and the lookup and the
  // job both use the trimmed text.
  const std::string batch_id(shared::trim_whitespace(batch_request_id));
  database::PooledConnection connection = db->acquire();
  ensure_batch_recheck_allowed(*connection, product_id, marketplace_id, operation, batch_id);
  const std::int64_t id = publication_state::enqueue_marketplace_batch_check_at(
      *connection, product_id, marketplace_id, operation, batch_id, 1, shared::now_rfc3339());
  // Read back on the same connection, so the caller gets the stored job and not one assembled
  // here.
  return get_job(*connection, id);
}

}  // namespace kalvento::core::publishing
