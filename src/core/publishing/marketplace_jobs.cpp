/*
 * Submits products to a marketplace and follows up the batches it answers with. The publish job
 * checks readiness, builds the payload, submits it and records the outcome; an answer with a batch
 * id is recorded as pending and queues a batch check. The check job asks for the result and either
 * queues itself again with a higher count or records the final outcome. The snapshot of what was
 * sent travels in the check's payload from one check to the next, and is stored only once the
 * batch succeeds. `register_job_handlers` has to run before the job runner can find either job.
 */
#include "core/publishing/marketplace_jobs.h"

#include <fmt/format.h>

#include <optional>

#include "core/job_queue/job_types.h"
#include "core/marketplace_accounts/marketplace_accounts.h"
#include "core/marketplaces/marketplace_adapter.h"
#include "core/price_stock/closed_sales.h"
#include "core/price_stock/marketplace_payload.h"
#include "core/price_stock/price_stock_job.h"
#include "core/publication_state/batch_checks.h"
#include "core/publication_state/job_guards.h"
#include "core/publication_state/publication_state.h"
#include "core/publishing/product_payload_builder.h"
#include "core/publishing/publish_payload.h"
#include "core/shared/status_words.h"

namespace kalvento::core::publishing {
namespace {

using jobs::JobContext;
using jobs::JobDto;
using jobs::read_job_payload;
using jobs::StepConnection;
using publication_state::CheckMarketplaceBatchJobPayload;
using publication_state::kMaxBatchChecks;

// What an open batch is doing, read in Turkish when the marketplace's status is a known word,
// before what its answer said.
std::string open_batch_text(const marketplaces::MarketplaceBatchResult& result) {
  // A status without a known word comes back unchanged, and the message then stands alone instead
  // of following a raw marketplace status.
  const std::string word = shared::status_word(result.status);
  if (word == result.status) return result.message;
  return fmt::format("{} — {}", word, result.message);
}

// Gets only the job and the error text, so it reads the ids from the payload again and opens its
// own connection for the write.
void record_publish_job_failure(const JobContext& context, const JobDto& job,
                                const std::string& error) {
  const auto payload = read_job_payload<PublishProductJobPayload>(job, kMissingPublishPayload);
  const StepConnection db(context);
  publication_state::record_publish_failure(context.profile, *db, payload.product_id,
                                            payload.marketplace_id, error);
}

}  // namespace

std::string run_publish_product_job(const JobContext& context, const JobDto& job) {
  const auto payload = read_job_payload<PublishProductJobPayload>(job, kMissingPublishPayload);
  const StepConnection db(context);
  // Stands ahead of the payload build and the submission, so a product that is not ready ends the
  // job before anything is sent.
  publication_state::ensure_product_ready(*db, payload.product_id, payload.marketplace_id);
  const marketplaces::MarketplaceAccountContext account =
      marketplace_accounts::build_marketplace_context(*db, context.keyring, payload.marketplace_id);
  const auto adapter = marketplaces::marketplace_adapter_for(account.marketplace_code);
  marketplaces::MarketplaceProductPayload product = build_marketplace_product_payload(
      context.profile, payload.product_id, payload.marketplace_id);
  // Sending a product again does not open a sale the seller closed: its stock goes as 0, as
  // every price and stock job of the publication sends it.
  const bool sale_closed =
      price_stock::is_sale_closed(*db, payload.product_id, payload.marketplace_id);
  if (sale_closed) {
    // This must come before the snapshot is taken. Variants with 4 and 6 in stock are then both
    // sent and remembered as 0; a snapshot taken earlier would hold a total of 10 that the
    // marketplace never received.
    for (marketplaces::MarketplaceProductVariantPayload& variant : product.variants) {
      variant.stock_quantity = 0;
    }
  }
  // The listing the marketplace takes on: what later price and stock differences compare with.
  const publication_state::MarketplaceLiveSnapshot snapshot =
      price_stock::product_payload_snapshot(product);

  // The product is moved into the adapter and must not be read after this call, which is why the
  // snapshot is built first.
  const marketplaces::MarketplaceSubmissionResult result =
      adapter->submit_product(account, std::move(product));
  // A batch id means the marketplace has not decided yet: the row gets "pending", batch status
  // "submitted" and no snapshot. Without one the answer is final, and the row gets "success" with
  // the snapshot at once.
  const bool batched = result.batch_request_id.has_value();
  // A batch may still refuse the product: the snapshot waits for the batch's success.
  publication_state::record_publish_sync(
      context.profile, *db, payload.product_id, payload.marketplace_id, result.marketplace_code,
      result.external_product_id,
      batched ? std::nullopt : std::optional<publication_state::MarketplaceLiveSnapshot>(snapshot),
      batched ? "pending" : "success", result.message, result.batch_request_id,
      batched ? std::optional<std::string>("submitted") : std::nullopt);
  if (batched) {
    // The pending state is recorded before the check is queued, so the check's result comes after
    // it and is not overwritten by it. The 1 is the number of the first check.
    publication_state::enqueue_marketplace_batch_check(
        *db, {payload.product_id, payload.marketplace_id,
              std::string(job_queue::kPublishProductJob), *result.batch_request_id, 1, snapshot});
  }
  return fmt::format("Ürün #{} {} adapterına teslim edildi. {}{}{}", payload.product_id,
                     result.marketplace_code, result.message,
                     result.external_product_id
                         ? fmt::format(" Harici ürün id: {}.", *result.external_product_id)
                         : std::string(),
                     sale_closed ? price_stock::kClosedSaleStockNote : "");
}

std::string run_check_marketplace_batch_job(const JobContext& context, const JobDto& job) {
  const auto payload = read_job_payload<CheckMarketplaceBatchJobPayload>(
      job, publication_state::kMissingBatchCheckPayload);
  const StepConnection db(context);
  const marketplaces::MarketplaceAccountContext account =
      marketplace_accounts::build_marketplace_context(*db, context.keyring, payload.marketplace_id);
  const auto adapter = marketplaces::marketplace_adapter_for(account.marketplace_code);
  const marketplaces::MarketplaceBatchResult result =
      adapter->fetch_batch_result(account, payload.batch_request_id);

  // The count starts at 1 and includes the running check. With a limit of 3, an unfinished batch
  // is asked again after checks 1 and 2, and check 3 is final whatever it answers.
  const bool final_check = result.is_finished || payload.check_count >= kMaxBatchChecks;
  // Success needs a finished batch. One that is still open at the last check counts as "failed",
  // even if its answer says success.
  const std::string status = !final_check                              ? "pending"
                             : result.is_success && result.is_finished ? "success"
                                                                       : "failed";
  // Runs on every check, so the row also shows the progress of an open batch. The snapshot is
  // passed each time, and `record_batch_result` drops it unless the status is "success". An
  // unsupported operation throws here, before another check could be queued.
  publication_state::record_batch_result(context.profile, *db, result.marketplace_code,
                                         payload.operation, status, result.message,
                                         result.batch_request_id, result.status, payload.product_id,
                                         payload.marketplace_id, payload.snapshot);
  if (!final_check) {
    // The copy keeps the batch id, operation and snapshot, and only the count changes. The text
    // names the coming check: after check 1 with a limit of 3 it reads "(2/3)".
    CheckMarketplaceBatchJobPayload next = payload;
    ++next.check_count;
    publication_state::enqueue_marketplace_batch_check(*db, next);
    return fmt::format("Batch {} henüz tamamlanmadı: {}. Tekrar kontrol planlandı ({}/{}).",
                       payload.batch_request_id, open_batch_text(result), payload.check_count + 1,
                       kMaxBatchChecks);
  }
  // Reached only with a final status, since an open batch has returned above. Publish batches have
  // no queued changes to end and skip this.
  if (payload.operation == job_queue::kSyncPriceStockJob) {
    price_stock::end_price_stock_batch(*db, job.id, payload, status, result);
  }
  // A finished batch gets this text even when it failed. The text below is for a batch that was
  // still open when its checks ran out.
  if (result.is_finished) {
    return fmt::format("Batch {} tamamlandı: status={} message={}", payload.batch_request_id,
                       result.status, result.message);
  }
  return fmt::format("Batch {} maksimum kontrol sayısına ulaştı: status={} message={}",
                     payload.batch_request_id, result.status, result.message);
}

void register_job_handlers() {
  // The second entry records a failed run in the publication state. The batch check is registered
  // without one, so an error thrown by a check does not mark the publication as failed through
  // this table.
  jobs::register_job_handler(job_queue::kPublishProductJob,
                             {run_publish_product_job, record_publish_job_failure});
  jobs::register_job_handler(job_queue::kCheckMarketplaceBatchJob,
                             {run_check_marketplace_batch_job});
}

}  // namespace kalvento::core::publishing
