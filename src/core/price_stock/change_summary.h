#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace kalvento::core::price_stock {

// What the price and stock policy found and queued after a feed run.
struct PriceStockChangeSummary {
  std::uint64_t changed_products = 0;
  std::uint64_t changed_variants = 0;
  std::uint64_t marketplace_jobs_queued = 0;
  std::optional<std::string> message;
};

nlohmann::ordered_json to_json(const PriceStockChangeSummary& summary);

}  // namespace kalvento::core::price_stock
