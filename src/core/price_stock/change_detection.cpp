#include "core/price_stock/change_detection.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "core/shared/currency_code.h"

namespace kalvento::core::price_stock {
namespace {

constexpr double kPriceTolerance = 0.0001;
// Prices are decimals held in binary: 100.0001 − 100 comes out a hair above 0.0001. A difference
// counts as above the tolerance only beyond that rounding noise.
constexpr double kRoundingNoise = 1e-9;

}  // namespace

std::string price_stock_json(const VariantPriceStock& values) {
  nlohmann::json object = {{"currency", values.currency},
                           {"sale_price", values.sale_price ? nlohmann::json(*values.sale_price)
                                                            : nlohmann::json(nullptr)},
                           {"stock_quantity", values.stock_quantity}};
  return object.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::optional<std::string> price_stock_change_type(const VariantPriceStock& before,
                                                   const VariantPriceStock& after) {
  bool price_changed = before.sale_price.has_value() != after.sale_price.has_value();
  if (before.sale_price && after.sale_price) {
    price_changed =
        std::fabs(*before.sale_price - *after.sale_price) - kPriceTolerance > kRoundingNoise;
  }
  // A row stored before the lira's forms were read as one code is no change of currency.
  if (!shared::same_currency(before.currency, after.currency)) price_changed = true;
  const bool stock_changed = before.stock_quantity != after.stock_quantity;
  if (price_changed && stock_changed) return "price_stock";
  if (price_changed) return "price";
  if (stock_changed) return "stock";
  return std::nullopt;
}

}  // namespace kalvento::core::price_stock
