#pragma once

#include <SQLiteCpp/Database.h>

#include <cstdint>
#include <string>

#include "core/jobs/job_handlers.h"
#include "core/marketplaces/marketplace_records.h"
#include "core/publication_state/batch_checks.h"

namespace kalvento::core::price_stock {

// The price and stock job: it sends the price and stock of a product's variants to one
// marketplace, through the adapter of its code, for its newest active account, records what the
// marketplace answered in the publication state, and ends the product's queued changes it sent.

// Sends the price and stock of the product's variants (every variant with stock 0 when the
// payload forces it or the sale is closed; the price before the newest queued price change when
// only stock is sent). A batch the marketplace takes them into is checked later; the changes
// stay queued until then.
std::string run_sync_price_stock_job(const jobs::JobContext& context, const jobs::JobDto& job);

// The end of a price and stock batch that a batch check (`check`) found finished, or gave up on,
// with the check's `status` ("success" or "failed"): the changes the batch carried get a
// "batch_result" history row of the marketplace, and end when no other marketplace still has them
// on the way. A finished batch that refused some of its items fails only the changes of the
// variants sent under a refused barcode (and of those the result does not name); the changes of
// the variants it took complete there. A batch that failed without refusing a variant the check
// knows it sent fails every change it carried.
void end_price_stock_batch(SQLite::Database& db, std::int64_t check_job_id,
                           const publication_state::CheckMarketplaceBatchJobPayload& check,
                           const std::string& status,
                           const marketplaces::MarketplaceBatchResult& result);

// Registers the price and stock job with the job runner.
void register_job_handlers();

}  // namespace kalvento::core::price_stock
