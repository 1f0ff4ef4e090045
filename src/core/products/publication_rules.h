#pragma once

#include <array>
#include <string_view>

namespace kalvento::core::products {

// A marketplace price within this distance of the variants' price range counts as the same price.
// The product screen's row model compares with the same figure.
inline constexpr double kPriceTolerance = 0.01;

// The listing statuses that make a publication count as on sale in the product list's
// "published" filter. The screens' status labels call more statuses on sale ("sale", "active");
// the filter has only ever admitted these.
inline constexpr std::array<std::string_view, 1> kOnSaleListingStatuses = {"on_sale"};

}  // namespace kalvento::core::products
