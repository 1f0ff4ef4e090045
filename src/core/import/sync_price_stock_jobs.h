#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kalvento::core::import {

// A product and one marketplace it is listed on: where a price and stock job goes.
struct MissingStockZeroMarketplaceJobTarget {
  std::int64_t product_id = 0;
  std::int64_t marketplace_id = 0;
};

// The payload of a `sync_price_stock` job as the feed side writes it: compact JSON, keys in
// alphabetical order (`force_stock_zero`, `marketplace_id`, `product_id`, then `scope` when one
// is given), so that equal jobs have equal payload texts.
std::string sync_price_stock_payload(const MissingStockZeroMarketplaceJobTarget& target,
                                     bool force_stock_zero, std::optional<std::string_view> scope);

}  // namespace kalvento::core::import
