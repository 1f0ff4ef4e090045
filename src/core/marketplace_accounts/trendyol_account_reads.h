#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/marketplaces/marketplace_http_client.h"
#include "core/marketplaces/marketplace_records.h"

namespace kalvento::core::marketplace_accounts {

// The two reads of a seller's Trendyol account that the account's connection step and the
// listing import make with the account's settings and credentials, whatever its mode settings.

// How long the credential test waits for Trendyol, in place of the client's 30 seconds.
inline constexpr std::chrono::milliseconds kConnectionTestTimeout = std::chrono::seconds(10);

// Sends one authenticated GET of `path` (with "{supplierId}") and answers "Trendyol API
// bilgileri doğrulandı." for a 2xx answer. An account without settings sends nothing and answers
// none: there is nothing to test. Settings without `base_url` or `supplier_id`, a refusal (401,
// 403, any other status) or a transport failure are UserErrors with the texts the user sees.
std::optional<std::string> test_connection_if_live(
    const marketplaces::MarketplaceHttpClient& client,
    const marketplaces::MarketplaceAccountContext& context, std::string_view path,
    std::chrono::milliseconds timeout = kConnectionTestTimeout);

// The seller's approved listings: all of them, those on sale and those not on sale, as Trendyol
// counts them (the three need not add up).
struct PublishedProductCounts {
  std::uint64_t total = 0;
  std::uint64_t on_sale = 0;
  std::uint64_t not_on_sale = 0;
};

// Three reads, one after the other; the first failing one ends the operation with its UserError.
// An account without settings fails with "Trendyol HTTP ayarları bulunamadı.".
PublishedProductCounts fetch_trendyol_published_product_counts(
    const marketplaces::MarketplaceHttpClient& client,
    const marketplaces::MarketplaceAccountContext& context);

// One page of the seller's approved listings (see
// MarketplaceHttpClient::fetch_trendyol_published_product_page_with_parts), after the same checks
// of the account's settings and credentials as the counts, with the same texts.
marketplaces::PublishedMarketplaceProductPage fetch_trendyol_published_product_page(
    const marketplaces::MarketplaceHttpClient& client,
    const marketplaces::MarketplaceAccountContext& context, std::uint64_t page, std::uint64_t size,
    const std::optional<std::string>& token);

}  // namespace kalvento::core::marketplace_accounts
