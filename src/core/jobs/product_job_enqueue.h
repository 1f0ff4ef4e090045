#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/database/connection.h"
#include "core/jobs/job_records.h"

namespace kalvento::core::jobs {

// The user's commands that queue work for one product on one marketplace. None talks to the
// marketplace: each runs its guards and inserts its job, due now. Only a publication looks for
// an equal job already queued, and refuses while one is. Only opening and closing a sale write
// more than their job, in one transaction with it.

struct EnqueuePublishProductsBatchRequest {
  std::vector<std::int64_t> product_ids;
  std::int64_t marketplace_id = 0;
};

void from_json(const nlohmann::json& in, EnqueuePublishProductsBatchRequest& request);

struct EnqueuePublishProductFailure {
  std::int64_t product_id = 0;
  std::string error;
};

struct EnqueuePublishProductsBatchResult {
  std::int64_t requested_count = 0;
  std::int64_t queued_count = 0;
  std::int64_t failed_count = 0;
  std::vector<std::int64_t> job_ids;
  std::vector<EnqueuePublishProductFailure> failures;
};

void to_json(nlohmann::ordered_json& out, const EnqueuePublishProductsBatchResult& result);

// A ready product's publication.
JobDto enqueue_publish_product(const database::PoolHandle& db, std::int64_t product_id,
                               std::int64_t marketplace_id);

// The publication of each distinct product, in ascending id order (at most 500); a product that
// is refused or fails is listed with its text and the batch goes on.
EnqueuePublishProductsBatchResult enqueue_publish_products_batch(
    const database::PoolHandle& db, const EnqueuePublishProductsBatchRequest& request);

// Price and stock of a managed, ready publication. While its sale is closed the job sends stock 0.
JobDto enqueue_sync_price_stock(const database::PoolHandle& db, std::int64_t product_id,
                                std::int64_t marketplace_id);

// Opening a sale: the same job as a price and stock update, with the sale no longer closed.
JobDto enqueue_open_marketplace_product_sale(const database::PoolHandle& db,
                                             std::int64_t product_id, std::int64_t marketplace_id);

// Closing a sale: stock 0 for every variant, price unchanged, whatever the readiness says. The
// sale stays closed for later price and stock jobs, and the publication's jobs still waiting end
// unsent.
JobDto enqueue_close_marketplace_product_sale(const database::PoolHandle& db,
                                              std::int64_t product_id, std::int64_t marketplace_id);

// One more check, due now, of the batch the publication stores for the operation, while its
// status is still open.
JobDto enqueue_marketplace_batch_recheck(const database::PoolHandle& db, std::int64_t product_id,
                                         std::int64_t marketplace_id, const std::string& operation,
                                         const std::string& batch_request_id);

}  // namespace kalvento::core::jobs
