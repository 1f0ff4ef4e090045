#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace kalvento::core::price_stock {

// What a price and stock comparison compares, from a variant row or from the feed.
struct VariantPriceStock {
  std::optional<double> sale_price;
  std::string currency;
  std::int64_t stock_quantity = 0;
};

// `{"currency":…,"sale_price":…,"stock_quantity":…}`: compact, keys sorted, the price a JSON
// number (200.0 keeps its decimal place) or null, the currency as given. The change lists and the
// job runner read these three keys back.
std::string price_stock_json(const VariantPriceStock& values);

// "price" when exactly one price is absent, both differ by more than 0.0001 or the trimmed
// currencies differ; "stock" when the stocks differ; "price_stock" for both; none for neither.
std::optional<std::string> price_stock_change_type(const VariantPriceStock& before,
                                                   const VariantPriceStock& after);

}  // namespace kalvento::core::price_stock
