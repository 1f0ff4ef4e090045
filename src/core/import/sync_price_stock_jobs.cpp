/*
 * Builds the JSON text of a price and stock job.
 */
#include "core/import/sync_price_stock_jobs.h"

#include <nlohmann/json.hpp>

namespace kalvento::core::import {

std::string sync_price_stock_payload(const MissingStockZeroMarketplaceJobTarget& target,
                                     bool force_stock_zero, std::optional<std::string_view> scope) {
  // nlohmann::json keeps its keys sorted.
  nlohmann::json payload = {{"force_stock_zero", force_stock_zero},
                            {"marketplace_id", target.marketplace_id},
                            {"product_id", target.product_id}};
  // Without a scope the key is absent rather than null, so the text differs from that of a job
  // with an empty scope.
  if (scope) payload["scope"] = *scope;
  return payload.dump();
}

}  // namespace kalvento::core::import
