#pragma once

#include <optional>
#include <vector>

#include "core/marketplaces/marketplace_http_client.h"
#include "core/marketplaces/marketplace_records.h"

namespace kalvento::core::marketplaces {

// Trendyol's orders, page by page (at most 200 a page, newest change first) within the options'
// window, status and limit; cut to the limit. Live whenever the account has settings, whatever
// its order mode; none when it has none.
std::optional<std::vector<MarketplaceOrderPayload>> fetch_trendyol_orders_if_live(
    const MarketplaceHttpClient& client, const MarketplaceAccountContext& context,
    const MarketplaceOrderFetchOptions& options);

}  // namespace kalvento::core::marketplaces
