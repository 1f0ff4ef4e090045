/*
 * Tests how two price and stock states of a variant are compared: the result names what changed,
 * as price, stock or both, or is empty when nothing did. A change of currency counts as a price
 * change.
 */
#include "core/price_stock/change_detection.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace kalvento::core::price_stock {
namespace {

TEST(PriceStockChangeType, ComparesPricesWithinATenThousandthAndCurrencyCodes) {
  // A difference of 0.0001 still counts as equal, 0.0002 does not. Currencies match after
  // trimming, ignoring case and reading TL as TRY. Losing the price altogether is a price change.
  const VariantPriceStock base{100.0, "TRY", 5};
  const struct {
    VariantPriceStock after;
    std::optional<std::string> type;
  } cases[] = {
      {{100.00005, "TRY", 5}, std::nullopt}, {{100.0001, "TRY", 5}, std::nullopt},
      {{100.0002, "TRY", 5}, "price"},       {{100.0, " TRY ", 5}, std::nullopt},
      {{100.0, "try", 5}, std::nullopt},     {{100.0, "TL", 5}, std::nullopt},
      {{100.0, "USD", 5}, "price"},          {{std::nullopt, "TRY", 5}, "price"},
      {{100.0, "TRY", 0}, "stock"},          {{std::nullopt, "TRY", 6}, "price_stock"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(price_stock_json(c.after));
    EXPECT_EQ(price_stock_change_type(base, c.after), c.type);
  }
  EXPECT_EQ(price_stock_change_type({std::nullopt, "TRY", 0}, {10.0, "TRY", 0}), "price");
  // A row stored with the lira's old form is no change of currency once read again.
  EXPECT_EQ(price_stock_change_type({100.0, "₺", 5}, {100.0, "TRY", 5}), std::nullopt);
  EXPECT_EQ(price_stock_json({200.0, "TRY", 3}),
            R"({"currency":"TRY","sale_price":200.0,"stock_quantity":3})");
}

}  // namespace
}  // namespace kalvento::core::price_stock
