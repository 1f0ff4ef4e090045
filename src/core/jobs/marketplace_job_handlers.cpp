/*
 * Product publications and price or stock updates are sent to marketplaces, and batches a
 * marketplace works through later are followed up. Each handler reads its payload, sets up the
 * account and its adapter, makes one adapter call, records the outcome and returns the text that
 * describes it. An answer with a batch id leaves the publication pending and queues a check job,
 * which queues its own successor until the batch finishes or the check limit is reached. A closed
 * sale is looked up in the database at run time, so it also applies to jobs queued before the
 * close.
 */
#include "core/jobs/marketplace_job_handlers.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <map>
#include <optional>

#include "core/job_queue/job_queue.h"
#include "core/job_queue/job_types.h"
#include "core/jobs/job_guards.h"
#include "core/jobs/publication_state.h"
#include "core/marketplace_accounts/marketplace_accounts.h"
#include "core/marketplaces/marketplace_adapter.h"
#include "core/price_stock/change_rows.h"
#include "core/price_stock/closed_sales.h"
#include "core/price_stock/marketplace_payload.h"
#include "core/publishing/product_payload_builder.h"
#include "core/shared/status_words.h"
#include "core/shared/timestamps.h"
#include "core/shared/unicode_case.h"
#include "platform/user_error.h"

namespace kalvento::core::jobs {
namespace {

// The product's variants from the catalog the profile reads: on the step's connection when that
// catalog is the profile's own.
std::vector<price_stock::SyncPriceStockVariantRow> catalog_variants(const ProfileScope& profile,
                                                                    SQLite::Database& db,
                                                                    std::int64_t product_id,
                                                                    bool include_passive) {
  // The connection the step already holds is enough here; only a foreign catalog needs one more
  // from the pool.
  if (!profile.reads_main_catalog()) {
    return price_stock::read_sync_price_stock_variants(db, product_id, include_passive);
  }
  database::PooledConnection catalog = profile.catalog_db()->acquire();
  return price_stock::read_sync_price_stock_variants(*catalog, product_id, include_passive);
}

// What an open batch is doing, read in Turkish when the marketplace's status is a known word,
// before what its answer said.
std::string open_batch_text(const marketplaces::MarketplaceBatchResult& result) {
  const std::string word = shared::status_word(result.status);
  // An unchanged status counts as an unknown word, and then the message stands alone.
  if (word == result.status) return result.message;
  return fmt::format("{} — {}", word, result.message);
}

}  // namespace

// The checks and the payload build come before the adapter call, so a failure in them reaches
// neither the marketplace nor the publication record. An exception from the adapter likewise
// leaves this handler before anything is recorded.
std::string run_publish_product_job(const JobContext& context, const JobDto& job) {
  const auto payload = read_job_payload<PublishProductJobPayload>(job, kMissingPublishPayload);
  const StepConnection db(context);
  ensure_product_ready(*db, payload.product_id, payload.marketplace_id);
  const marketplaces::MarketplaceAccountContext account =
      marketplace_accounts::build_marketplace_context(*db, context.keyring, payload.marketplace_id);
  const auto adapter = marketplaces::marketplace_adapter_for(account.marketplace_code);
  marketplaces::MarketplaceProductPayload product = publishing::build_marketplace_product_payload(
      context.profile, payload.product_id, payload.marketplace_id);
  // Sending a product again does not open a sale the seller closed: its stock goes as 0, as
  // every price and stock job of the publication sends it.
  const bool sale_closed =
      price_stock::is_sale_closed(*db, payload.product_id, payload.marketplace_id);
  // Only quantities change; the prices and the rest of the product go out as they were built. It
  // has to happen before the snapshot below, so that the recorded listing shows the stock of 0
  // that is really sent.
  if (sale_closed) {
    for (marketplaces::MarketplaceProductVariantPayload& variant : product.variants) {
      variant.stock_quantity = 0;
    }
  }
  // The listing the marketplace takes on: what later price and stock differences compare with.
  const price_stock::MarketplaceLiveSnapshot snapshot =
      price_stock::product_payload_snapshot(product);

  // The product is moved into the call, so the snapshot must already have been taken.
  const marketplaces::MarketplaceSubmissionResult result =
      adapter->submit_product(account, std::move(product));
  // A batch id means the marketplace has only accepted the work: the state is 'pending' with batch
  // status 'submitted'. Without one the answer is final, the state is 'success' and no batch
  // status is stored.
  const bool batched = result.batch_request_id.has_value();
  record_publish_sync(context.profile, *db, payload.product_id, payload.marketplace_id,
                      result.marketplace_code, result.external_product_id, snapshot,
                      batched ? "pending" : "success", result.message, result.batch_request_id,
                      batched ? std::optional<std::string>("submitted") : std::nullopt);
  if (batched) {
    // The operation name travels with the check, which uses it later to decide whether price and
    // stock changes must be settled. Counting starts at 1, this being the first check.
    enqueue_marketplace_batch_check(*db, payload.product_id, payload.marketplace_id,
                                    std::string(job_queue::kPublishProductJob),
                                    *result.batch_request_id, 1);
  }
  return fmt::format("Ürün #{} {} adapterına teslim edildi. {}{}{}", payload.product_id,
                     result.marketplace_code, result.message,
                     result.external_product_id
                         ? fmt::format(" Harici ürün id: {}.", *result.external_product_id)
                         : std::string(),
                     sale_closed ? price_stock::kClosedSaleStockNote : "");
}

// Settles first whether stock goes out as 0, because that decides the readiness check, which
// variants are read and how the payload is built. Publication state and history are written for
// direct and batched answers alike; the product's waiting changes are settled here only for a
// direct answer.
std::string run_sync_price_stock_job(const JobContext& context, const JobDto& job) {
  const auto payload = read_job_payload<SyncPriceStockJobPayload>(job, kMissingPriceStockPayload);
  const StepConnection db(context);
  // A publication taken out of management gets nothing, also no forced zero stock: a job queued
  // before the change must not overwrite what the seller now keeps by hand.
  ensure_product_marketplace_is_managed(*db, payload.product_id, payload.marketplace_id);
  // A job of a publication whose sale is closed sends what the close sent: stock 0 for every
  // variant, whenever the job was queued.
  const bool sale_closed =
      !payload.force_stock_zero &&
      price_stock::is_sale_closed(*db, payload.product_id, payload.marketplace_id);
  // `sale_closed` is left false when the payload itself forces zero, so the closed-sale note
  // appears only when the closed sale is the reason. Forced zero on a closed sale gives
  // `zero_stock` true and no note.
  const bool zero_stock = payload.force_stock_zero || sale_closed;
  // Zero stock skips the readiness check, so a product that would not pass it can still be taken
  // off sale.
  if (!zero_stock) ensure_product_ready(*db, payload.product_id, payload.marketplace_id);
  const marketplaces::MarketplaceAccountContext account =
      marketplace_accounts::build_marketplace_context(*db, context.keyring, payload.marketplace_id);
  const auto adapter = marketplaces::marketplace_adapter_for(account.marketplace_code);

  // `zero_stock` is also the `include_passive` argument: when stock goes to 0, passive variants
  // are read as well, so those still listed are zeroed too.
  std::vector<price_stock::SyncPriceStockVariantRow> variants =
      catalog_variants(context.profile, *db, payload.product_id, zero_stock);
  // A job for the variants that left a feed sends those alone: the others stay on sale.
  const bool some_variants = !payload.variant_ids.empty();
  // An empty id list means the whole product, not nothing.
  if (some_variants) {
    // Listed ids that the catalog read did not return are ignored. With variants 11, 12 and 13 and
    // the ids 12 and 99, only 12 is sent.
    std::erase_if(variants, [&](const price_stock::SyncPriceStockVariantRow& variant) {
      return std::find(payload.variant_ids.begin(), payload.variant_ids.end(), variant.id) ==
             payload.variant_ids.end();
    });
  }
  // Reached both when the product has no variants to read and when none of the listed ids matched;
  // either way nothing has been sent yet.
  if (variants.empty()) throw UserError("Fiyat/stok sync için aktif varyant bulunamadı.");
  // For the scope "stock_only" the earlier sale prices are read and handed to the payload builder;
  // with another scope it gets an empty map.
  const std::map<std::int64_t, std::optional<double>> previous_prices =
      payload.scope == "stock_only"
          ? price_stock::previous_sale_prices_for_stock_only_sync(*db, payload.product_id)
          : std::map<std::int64_t, std::optional<double>>{};
  marketplaces::MarketplacePriceStockPayload request = price_stock::build_price_stock_payload(
      payload.product_id, variants, previous_prices, zero_stock);
  // What a few variants were sent says nothing of the listing as a whole.
  std::optional<price_stock::MarketplaceLiveSnapshot> snapshot;
  // Must come before the request is moved into the adapter call. For a partial job the snapshot
  // stays empty.
  if (!some_variants) snapshot = price_stock::price_stock_payload_snapshot(request);

  const marketplaces::MarketplaceSyncResult result =
      adapter->sync_price_stock(account, std::move(request));
  const bool batched = result.batch_request_id.has_value();
  const std::string status = batched ? "pending" : "success";
  const std::optional<std::string> batch_status =
      batched ? std::optional<std::string>("submitted") : std::nullopt;
  record_price_stock_sync(context.profile, *db, payload.product_id, payload.marketplace_id,
                          result.marketplace_code, snapshot, status, result.message,
                          result.batch_request_id, batch_status);
  // Stored under this job's id. If a batch follows, its result is stored under the check job's id
  // instead, and the batch id links the two entries.
  price_stock::insert_price_stock_change_history_for_product(
      *db, payload.product_id, job.id, payload.marketplace_id, "submitted", status, result.message,
      result.batch_request_id, batch_status);
  // While a batch is open the product's changes are left as they are, since acceptance does not
  // yet say whether they took effect. The check job settles them.
  if (batched) {
    enqueue_marketplace_batch_check(*db, payload.product_id, payload.marketplace_id,
                                    std::string(job_queue::kSyncPriceStockJob),
                                    *result.batch_request_id, 1);
  } else {
    // `sent_values` gets the scope and the zero-stock choice, so that only changes to values this
    // submission really carried are completed.
    price_stock::mark_price_stock_changes_for_product(
        *db, payload.product_id, job.id, "completed", "Fiyat/stok değişimi pazaryerine gönderildi.",
        price_stock::sent_values(payload.scope, zero_stock));
  }
  return fmt::format("Ürün #{} {} fiyat/stok sync kuyruğunda işlendi. {}{}", payload.product_id,
                     result.marketplace_code, result.message,
                     sale_closed ? price_stock::kClosedSaleStockNote : "");
}

// One check asks the marketplace once. It then either plans the next check or closes the
// operation, and the job itself counts as run in both cases, even when the batch failed.
std::string run_check_marketplace_batch_job(const JobContext& context, const JobDto& job) {
  const auto payload =
      read_job_payload<CheckMarketplaceBatchJobPayload>(job, kMissingBatchCheckPayload);
  const StepConnection db(context);
  const marketplaces::MarketplaceAccountContext account =
      marketplace_accounts::build_marketplace_context(*db, context.keyring, payload.marketplace_id);
  const auto adapter = marketplaces::marketplace_adapter_for(account.marketplace_code);
  const marketplaces::MarketplaceBatchResult result =
      adapter->fetch_batch_result(account, payload.batch_request_id);

  // An unfinished batch is given up once the count reaches the limit. With a limit of 3,
  // unfinished checks 1 and 2 each plan another, while check 3 is final.
  const bool final_check = result.is_finished || payload.check_count >= kMaxBatchChecks;
  // Success needs both flags: an answer that reports success but is still unfinished at the last
  // check is recorded as failed.
  const std::string status = !final_check                              ? "pending"
                             : result.is_success && result.is_finished ? "success"
                                                                       : "failed";
  // Also written for an open batch, so the publication shows the marketplace's latest status
  // between checks.
  record_batch_result(context.profile, *db, result.marketplace_code, payload.operation, status,
                      result.message, result.batch_request_id, result.status, payload.product_id,
                      payload.marketplace_id);
  if (!final_check) {
    // The successor is a new job with the same operation and batch id and the count raised by one;
    // this job's own payload stays unchanged.
    enqueue_marketplace_batch_check(*db, payload.product_id, payload.marketplace_id,
                                    payload.operation, payload.batch_request_id,
                                    payload.check_count + 1);
    return fmt::format("Batch {} henüz tamamlanmadı: {}. Tekrar kontrol planlandı ({}/{}).",
                       payload.batch_request_id, open_batch_text(result), payload.check_count + 1,
                       kMaxBatchChecks);
  }
  // Only price and stock submissions have changes to settle. A publish batch ends with the record
  // above.
  if (payload.operation == job_queue::kSyncPriceStockJob) {
    // While the sale is closed every submission sent stock 0, and the close kept the previous
    // prices: the changes wait for the submission that opens the sale.
    const price_stock::SentValues sent =
        price_stock::is_sale_closed(*db, payload.product_id, payload.marketplace_id)
            ? price_stock::SentValues{false, false}
            : price_stock::SentValues{};
    // The product's changes are settled by the batch's final state, so reaching the check limit
    // marks them failed as well.
    price_stock::mark_price_stock_changes_for_product(*db, payload.product_id, job.id,
                                                      status == "success" ? "completed" : "failed",
                                                      result.message, sent);
    price_stock::insert_price_stock_change_history_for_product(
        *db, payload.product_id, job.id, payload.marketplace_id, "batch_result", status,
        result.message, result.batch_request_id, result.status);
  }
  // Tells the two final cases apart: a batch that ended, whether well or badly, and one still open
  // at the last check.
  if (result.is_finished) {
    return fmt::format("Batch {} tamamlandı: status={} message={}", payload.batch_request_id,
                       result.status, result.message);
  }
  return fmt::format("Batch {} maksimum kontrol sayısına ulaştı: status={} message={}",
                     payload.batch_request_id, result.status, result.message);
}

// The delay is counted from the moment of queuing, so it is a minimum: the check runs at the first
// queue step after it is due.
void enqueue_marketplace_batch_check(SQLite::Database& db, std::int64_t product_id,
                                     std::int64_t marketplace_id, const std::string& operation,
                                     const std::string& batch_request_id,
                                     std::int64_t check_count) {
  const std::string due_at =
      shared::rfc3339_utc(shared::now() + std::chrono::seconds(kBatchCheckDelaySeconds));
  enqueue_marketplace_batch_check_at(db, product_id, marketplace_id, operation, batch_request_id,
                                     check_count, due_at);
}

// Takes the due time from the caller and answers the new job's id. The product is stored as the
// related entity, so the check can be traced to it without reading the payload.
std::int64_t enqueue_marketplace_batch_check_at(SQLite::Database& db, std::int64_t product_id,
                                                std::int64_t marketplace_id,
                                                const std::string& operation,
                                                const std::string& batch_request_id,
                                                std::int64_t check_count,
                                                const std::string& due_at) {
  // Filled by position. The text made from it is what `run_check_marketplace_batch_job` later
  // reads back, so the fields must keep the same meaning on both sides.
  const CheckMarketplaceBatchJobPayload payload{product_id, marketplace_id, operation,
                                                batch_request_id, check_count};
  return job_queue::insert_job(db, job_queue::kCheckMarketplaceBatchJob,
                               job_queue::kBatchCheckPriority, payload_text(payload), "product",
                               product_id, due_at, shared::now_rfc3339());
}

// Matches parts of words in any letter case, as marketplaces phrase their statuses differently:
// "IN_PROGRESS" is open through "progress", while "COMPLETED" and an empty text are not. A new
// word in the list also matches inside longer ones, so it must not be part of a finished status.
bool is_pending_batch_status(std::string_view status) {
  const std::string lowered = shared::default_lowercase(status);
  constexpr std::array<std::string_view, 4> kOpenWords = {"pending", "submitted", "progress",
                                                          "created"};
  for (const std::string_view word : kOpenWords) {
    if (lowered.find(word) != std::string::npos) return true;
  }
  return false;
}

}  // namespace kalvento::core::jobs
