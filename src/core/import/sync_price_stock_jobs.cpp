#include "core/import/sync_price_stock_jobs.h"

#include <nlohmann/json.hpp>

#include "core/job_queue/job_queue.h"
#include "core/job_queue/job_types.h"

namespace kalvento::core::import {

std::string sync_price_stock_payload(const MissingStockZeroMarketplaceJobTarget& target,
                                     bool force_stock_zero, std::optional<std::string_view> scope) {
  // nlohmann::json keeps its keys sorted.
  nlohmann::json payload = {{"force_stock_zero", force_stock_zero},
                            {"marketplace_id", target.marketplace_id},
                            {"product_id", target.product_id}};
  if (scope) payload["scope"] = *scope;
  return payload.dump();
}

std::optional<std::int64_t> insert_sync_price_stock_job_if_absent(const database::PoolHandle& db,
                                                                  std::int64_t product_id,
                                                                  const std::string& payload,
                                                                  const std::string& now) {
  return job_queue::insert_job_unless_queued(db, job_queue::kSyncPriceStockJob,
                                             job_queue::kPriceStockPriority, payload, "product",
                                             product_id, now);
}

}  // namespace kalvento::core::import
