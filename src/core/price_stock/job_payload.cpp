/*
 * Writes and reads the JSON payload of a price and stock job. Both key orders share one template,
 * and optional parts left out on writing get their defaults again on reading.
 */
#include "core/price_stock/job_payload.h"

#include <nlohmann/json.hpp>

#include "core/shared/json_fields.h"

namespace kalvento::core::price_stock {
namespace {

template <typename Json>
std::string target_payload_text(const MissingStockZeroMarketplaceJobTarget& target,
                                bool force_stock_zero, std::optional<std::string_view> scope) {
  Json payload = {{"product_id", target.product_id},
                  {"marketplace_id", target.marketplace_id},
                  {"force_stock_zero", force_stock_zero}};
  // Without a scope the key is left out, and payload_from_json then reads "price_stock".
  if (scope) payload["scope"] = *scope;
  // An empty list is not written; reading gives an empty list back.
  if (!target.variant_ids.empty()) payload["variant_ids"] = target.variant_ids;
  return payload.dump();
}

}  // namespace

std::string sync_price_stock_payload(const MissingStockZeroMarketplaceJobTarget& target,
                                     bool force_stock_zero, std::optional<std::string_view> scope,
                                     PayloadKeyOrder order) {
  // nlohmann::json keeps its keys sorted; ordered_json keeps them as inserted.
  return order == PayloadKeyOrder::Alphabetical
             ? target_payload_text<nlohmann::json>(target, force_stock_zero, scope)
             : target_payload_text<nlohmann::ordered_json>(target, force_stock_zero, scope);
}

std::string default_price_stock_scope() { return "price_stock"; }

// Writes the keys in the order product, marketplace, zero flag, scope, variants; the scope is
// always present here, even when it is the default.
std::string payload_text(const SyncPriceStockJobPayload& payload) {
  return sync_price_stock_payload({payload.product_id, payload.marketplace_id, payload.variant_ids},
                                  payload.force_stock_zero, payload.scope, PayloadKeyOrder::Record);
}

// The unnamed pointer is never read; its type only selects this overload. The values are listed in
// the order of the struct's fields, so reordering those fields means reordering this list.
SyncPriceStockJobPayload payload_from_json(const nlohmann::json& in,
                                           const SyncPriceStockJobPayload*) {
  using shared::optional_field;
  using shared::required_field;
  return {required_field<std::int64_t>(in, "product_id"),
          required_field<std::int64_t>(in, "marketplace_id"),
          optional_field<bool>(in, "force_stock_zero").value_or(false),
          optional_field<std::string>(in, "scope").value_or(default_price_stock_scope()),
          optional_field<std::vector<std::int64_t>>(in, "variant_ids")
              .value_or(std::vector<std::int64_t>{})};
}

}  // namespace kalvento::core::price_stock
