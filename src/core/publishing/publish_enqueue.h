#pragma once

#include <SQLiteCpp/Database.h>

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/database/connection.h"
#include "core/jobs/job_records.h"

namespace kalvento::core::publishing {

// The user's commands that queue a product's publication on one marketplace, and one more check
// of its batch. None talks to the marketplace: each runs its guards and inserts its job, due now.
// A publication looks for an equal job already queued, and refuses while one is.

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

// One pending `publish_product` job of the product, due now; answers its id. While another one
// of the product and marketplace is pending or running, refuses with "Ürün #{} bu pazaryerine
// gönderilmek üzere zaten kuyrukta: Job #{}." naming that job. Opens its own write transaction
// on `db`.
std::int64_t enqueue_publish_product_job(SQLite::Database& db, std::int64_t product_id,
                                         std::int64_t marketplace_id);

// A ready product's publication.
jobs::JobDto enqueue_publish_product(const database::PoolHandle& db, std::int64_t product_id,
                                     std::int64_t marketplace_id);

// The publication of each distinct product, in ascending id order (at most 500); a product that
// is refused or fails is listed with its text and the batch goes on.
EnqueuePublishProductsBatchResult enqueue_publish_products_batch(
    const database::PoolHandle& db, const EnqueuePublishProductsBatchRequest& request);

// One more check, due now, of the batch the publication stores for the operation, while its
// status is still open.
jobs::JobDto enqueue_marketplace_batch_recheck(const database::PoolHandle& db,
                                               std::int64_t product_id, std::int64_t marketplace_id,
                                               const std::string& operation,
                                               const std::string& batch_request_id);

}  // namespace kalvento::core::publishing
