#pragma once

#include <array>
#include <string_view>

namespace kalvento::core::products {

// The listing statuses that make a publication count as on sale in the product list's
// "published" filter. The screens' status labels call more statuses on sale ("sale", "active");
// the filter has only ever admitted these.
inline constexpr std::array<std::string_view, 1> kOnSaleListingStatuses = {"on_sale"};

}  // namespace kalvento::core::products
