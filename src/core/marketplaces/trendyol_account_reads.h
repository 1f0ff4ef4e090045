#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "core/marketplaces/marketplace_adapter.h"
#include "core/marketplaces/marketplace_http_client.h"

namespace kalvento::core::marketplaces {

// The reads of a seller's Trendyol account that the account's connection test and the listing
// import make with the account's settings and credentials, whatever its mode settings.

// How long the credential test waits for Trendyol, in place of the client's 30 seconds.
inline constexpr std::chrono::milliseconds kConnectionTestTimeout = std::chrono::seconds(10);

// Sends one authenticated GET of one approved listing and answers "Trendyol API bilgileri
// doğrulandı." for a 2xx answer. An account without settings sends nothing and passes: there is
// nothing to test. Settings without `base_url` or `supplier_id`, a refusal (401, 403, any other
// status) or a transport failure are UserErrors with the texts the user sees.
std::string test_trendyol_connection(const MarketplaceHttpClient& client,
                                     const MarketplaceAccountContext& context,
                                     std::chrono::milliseconds timeout = kConnectionTestTimeout);

// The approved listings of a Trendyol account. Every read first checks the account's settings
// and credentials: an account without settings fails with "Trendyol HTTP ayarları bulunamadı.".
class TrendyolPublishedListings : public PublishedListingSource {
 public:
  // Three reads, one after the other; the first failing one ends the operation with its
  // UserError.
  PublishedProductCounts fetch_counts(const MarketplaceAccountContext& context) const override;
  // See MarketplaceHttpClient::fetch_trendyol_published_product_page_with_parts.
  PublishedMarketplaceProductPage fetch_page(
      const MarketplaceAccountContext& context, std::uint64_t page, std::uint64_t size,
      const std::optional<std::string>& token) const override;

 private:
  MarketplaceHttpClient client_;
};

}  // namespace kalvento::core::marketplaces
