#pragma once

#include <chrono>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "core/marketplaces/marketplace_settings.h"
#include "core/marketplaces/published_listing_reader.h"
#include "core/shared/http_client.h"

namespace kalvento::core::marketplaces {

// The one HTTP client of the connectors: a pool of connections to the marketplaces' seller APIs,
// built for one connector operation or command. Copies share the pool; several threads may send
// through it at once.
class MarketplaceHttpClient {
 public:
  static constexpr std::chrono::milliseconds kDefaultTimeout = std::chrono::seconds(30);
  static constexpr std::string_view kDefaultUserAgent = "KalventoDesktop/0.1";

  // `timeout` bounds each request as a whole: connecting, sending and reading the answer. Fails
  // with the UserError "HTTP client olusturulamadi: {}".
  explicit MarketplaceHttpClient(std::chrono::milliseconds timeout = kDefaultTimeout);

  // A request to `url` with the client's time-out and default user agent, for the caller to
  // extend before sending; its time-out may be changed for this request alone.
  shared::HttpRequest request(shared::HttpMethod method, std::string url) const;

  // Sends a request; throws shared::HttpError as shared::send_http_request does.
  shared::HttpResponse send(const shared::HttpRequest& request) const;

  // One authenticated GET of `path` below `base_url` whose answer must be JSON.
  nlohmann::json get_json(std::string_view base_url, std::string_view path,
                          const std::optional<std::string>& supplier_id,
                          const std::optional<std::string>& auth_type,
                          const MarketplaceCredentials& credentials) const;

  // The number of the seller's approved Trendyol listings, with the listing status (none,
  // "onSale" or "notOnSale") when given; 0 when the answer names no count that is not negative.
  std::uint64_t fetch_trendyol_product_count_with_status(
      std::string_view base_url, const std::string& supplier_id,
      const std::optional<std::string>& auth_type, const MarketplaceCredentials& credentials,
      const std::optional<std::string>& status) const;

  // One page of the seller's approved Trendyol listings, `size` (1 to 100) at a time: by its
  // number, or after the listings of the page before when that page gave a next-page token.
  PublishedMarketplaceProductPage fetch_trendyol_published_product_page_with_parts(
      std::string_view base_url, const std::string& supplier_id,
      const std::optional<std::string>& auth_type, const MarketplaceCredentials& credentials,
      std::uint64_t page, std::uint64_t size, const std::optional<std::string>& token) const;

 private:
  shared::HttpConnectionPool pool_;
  std::chrono::milliseconds timeout_;
};

}  // namespace kalvento::core::marketplaces
