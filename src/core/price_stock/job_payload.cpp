#include "core/price_stock/job_payload.h"

#include <nlohmann/json.hpp>

namespace kalvento::core::price_stock {
namespace {

template <typename Json>
std::string payload_text(const MissingStockZeroMarketplaceJobTarget& target, bool force_stock_zero,
                         std::optional<std::string_view> scope) {
  Json payload = {{"product_id", target.product_id},
                  {"marketplace_id", target.marketplace_id},
                  {"force_stock_zero", force_stock_zero}};
  if (scope) payload["scope"] = *scope;
  if (!target.variant_ids.empty()) payload["variant_ids"] = target.variant_ids;
  return payload.dump();
}

}  // namespace

std::string sync_price_stock_payload(const MissingStockZeroMarketplaceJobTarget& target,
                                     bool force_stock_zero, std::optional<std::string_view> scope,
                                     PayloadKeyOrder order) {
  // nlohmann::json keeps its keys sorted; ordered_json keeps them as inserted.
  return order == PayloadKeyOrder::Alphabetical
             ? payload_text<nlohmann::json>(target, force_stock_zero, scope)
             : payload_text<nlohmann::ordered_json>(target, force_stock_zero, scope);
}

}  // namespace kalvento::core::price_stock
