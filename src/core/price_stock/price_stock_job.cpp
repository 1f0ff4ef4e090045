#include "core/price_stock/price_stock_job.h"

#include <fmt/format.h>

#include <algorithm>
#include <map>
#include <optional>
#include <vector>

#include "core/job_queue/job_types.h"
#include "core/marketplace_accounts/marketplace_accounts.h"
#include "core/marketplaces/marketplace_adapter.h"
#include "core/price_stock/change_rows.h"
#include "core/price_stock/closed_sales.h"
#include "core/price_stock/job_payload.h"
#include "core/price_stock/listing_identifiers.h"
#include "core/price_stock/marketplace_payload.h"
#include "core/publication_state/batch_checks.h"
#include "core/publication_state/job_guards.h"
#include "core/publication_state/publication_state.h"
#include "platform/user_error.h"

namespace kalvento::core::price_stock {
namespace {

using jobs::JobContext;
using jobs::JobDto;
using jobs::read_job_payload;
using jobs::StepConnection;

// The product's variants from the catalog the profile reads: on the step's connection when that
// catalog is the profile's own.
std::vector<SyncPriceStockVariantRow> catalog_variants(const ProfileScope& profile,
                                                       SQLite::Database& db,
                                                       std::int64_t product_id,
                                                       bool include_passive) {
  if (!profile.reads_main_catalog()) {
    return read_sync_price_stock_variants(db, product_id, include_passive);
  }
  database::PooledConnection catalog = profile.catalog_db()->acquire();
  return read_sync_price_stock_variants(*catalog, product_id, include_passive);
}

// A failed run marks the publication's price and stock failed.
void record_job_failure(const JobContext& context, const JobDto& job, const std::string& error) {
  const auto payload = read_job_payload<SyncPriceStockJobPayload>(job, kMissingPriceStockPayload);
  const StepConnection db(context);
  publication_state::record_price_stock_failure(context.profile, *db, payload.product_id,
                                                payload.marketplace_id, error);
}

// After the last attempt failed: the product's queued changes that the job was to send fail with
// the error, with a "failed" history row each.
void fail_changes_of_last_attempt(const JobContext& context, const JobDto& job,
                                  const std::string& error) {
  std::optional<SyncPriceStockJobPayload> payload;
  try {
    payload = read_job_payload<SyncPriceStockJobPayload>(job, kMissingPriceStockPayload);
  } catch (const UserError&) {
    // A job whose payload does not read names no product whose changes could end.
    return;
  }
  const StepConnection db(context);
  const bool zero_stock = payload->force_stock_zero ||
                          is_sale_closed(*db, payload->product_id, payload->marketplace_id);
  record_marketplace_outcome(
      *db, payload->product_id,
      {job.id, payload->marketplace_id, "failed", "failed", error, std::nullopt, std::nullopt},
      sent_values(payload->scope, zero_stock));
}

// The words of a finished batch that refused some of its items on the variants it names by the
// barcode each went under: "failed" for a refused one, "success" for one it took. None when it
// refused no variant the check knows it sent: the batch's word then holds for all.
std::map<std::int64_t, MarketplaceWord> refused_item_words(
    const publication_state::CheckMarketplaceBatchJobPayload& check,
    const marketplaces::MarketplaceBatchResult& result) {
  if (!result.is_finished || result.is_success) return {};
  std::map<std::int64_t, MarketplaceWord> words;
  bool refused = false;
  for (const auto& [variant_id, barcode] : check.sent_barcodes) {
    for (const marketplaces::MarketplaceBatchItemResult& item : result.items) {
      if (item.barcode != barcode || !item.is_finished) continue;
      // A barcode the batch names more than once is refused by any refusal among them.
      const auto found = words.find(variant_id);
      if (found != words.end() && found->second.status == "failed") continue;
      words[variant_id] = {item.is_success ? "success" : "failed", item.message};
      refused = refused || !item.is_success;
    }
  }
  if (!refused) return {};
  return words;
}

}  // namespace

std::string run_sync_price_stock_job(const JobContext& context, const JobDto& job) {
  const auto payload = read_job_payload<SyncPriceStockJobPayload>(job, kMissingPriceStockPayload);
  const StepConnection db(context);
  // A publication taken out of management gets nothing, also no forced zero stock: a job queued
  // before the change must not overwrite what the seller now keeps by hand.
  publication_state::ensure_product_marketplace_is_managed(*db, payload.product_id,
                                                           payload.marketplace_id);
  // A job of a publication whose sale is closed sends what the close sent: stock 0 for every
  // variant, whenever the job was queued.
  const bool sale_closed =
      !payload.force_stock_zero && is_sale_closed(*db, payload.product_id, payload.marketplace_id);
  const bool zero_stock = payload.force_stock_zero || sale_closed;
  if (!zero_stock) {
    publication_state::ensure_product_ready(*db, payload.product_id, payload.marketplace_id);
  }
  const marketplaces::MarketplaceAccountContext account =
      marketplace_accounts::build_marketplace_context(*db, context.keyring, payload.marketplace_id);
  const auto adapter = marketplaces::marketplace_adapter_for(account.marketplace_code);

  std::vector<SyncPriceStockVariantRow> variants =
      catalog_variants(context.profile, *db, payload.product_id, zero_stock);
  // A job for the variants that left a feed sends those alone: the others stay on sale.
  const bool some_variants = !payload.variant_ids.empty();
  const std::vector<SyncPriceStockVariantRow> product_variants =
      some_variants ? catalog_variants(context.profile, *db, payload.product_id, true)
                    : std::vector<SyncPriceStockVariantRow>{};
  if (some_variants) {
    std::erase_if(variants, [&](const SyncPriceStockVariantRow& variant) {
      return std::find(payload.variant_ids.begin(), payload.variant_ids.end(), variant.id) ==
             payload.variant_ids.end();
    });
  }
  if (variants.empty()) throw UserError("Fiyat/stok sync için aktif varyant bulunamadı.");
  use_listing_identifiers(*db, payload.marketplace_id, variants);
  const std::map<std::int64_t, std::optional<double>> previous_prices =
      payload.scope == "stock_only" ? previous_sale_prices_for_stock_only_sync(
                                          *db, payload.product_id, payload.marketplace_id)
                                    : std::map<std::int64_t, std::optional<double>>{};
  marketplaces::MarketplacePriceStockPayload request =
      build_price_stock_payload(payload.product_id, variants, previous_prices, zero_stock);
  // A send of a few variants leaves the others of the listing as they were.
  const publication_state::MarketplaceLiveSnapshot snapshot =
      some_variants ? partial_send_snapshot(product_variants, request)
                    : price_stock_payload_snapshot(request);

  std::map<std::int64_t, std::string> sent_barcodes;
  for (const marketplaces::MarketplacePriceStockVariantPayload& variant : request.variants) {
    sent_barcodes.emplace(variant.variant_id, variant.barcode);
  }

  const marketplaces::MarketplaceSyncResult result =
      adapter->sync_price_stock(account, std::move(request));
  const bool batched = result.batch_request_id.has_value();
  const std::string status = batched ? "pending" : "success";
  const std::optional<std::string> batch_status =
      batched ? std::optional<std::string>("submitted") : std::nullopt;
  // A batch may still refuse the values: the snapshot waits for the batch's success.
  publication_state::record_price_stock_sync(
      context.profile, *db, payload.product_id, payload.marketplace_id, result.marketplace_code,
      batched ? std::nullopt : std::optional(snapshot), status, result.message,
      result.batch_request_id, batch_status);
  if (batched) {
    publication_state::enqueue_marketplace_batch_check(
        *db,
        {payload.product_id, payload.marketplace_id, std::string(job_queue::kSyncPriceStockJob),
         *result.batch_request_id, 1, snapshot, std::move(sent_barcodes)});
  }
  record_marketplace_outcome(*db, payload.product_id,
                             {job.id, payload.marketplace_id, "submitted", status, result.message,
                              result.batch_request_id, batch_status},
                             sent_values(payload.scope, zero_stock));
  return fmt::format("Ürün #{} {} fiyat/stok sync kuyruğunda işlendi. {}{}", payload.product_id,
                     result.marketplace_code, result.message,
                     sale_closed ? kClosedSaleStockNote : "");
}

void end_price_stock_batch(SQLite::Database& db, std::int64_t check_job_id,
                           const publication_state::CheckMarketplaceBatchJobPayload& check,
                           const std::string& status,
                           const marketplaces::MarketplaceBatchResult& result) {
  const MarketplaceOutcome outcome{
      check_job_id,   check.marketplace_id,    "batch_result", status,
      result.message, result.batch_request_id, result.status,  refused_item_words(check, result)};
  record_marketplace_outcome(db, check.product_id, outcome, SentValues{});
}

void register_job_handlers() {
  jobs::register_job_handler(
      job_queue::kSyncPriceStockJob,
      {run_sync_price_stock_job, record_job_failure, fail_changes_of_last_attempt});
}

}  // namespace kalvento::core::price_stock
