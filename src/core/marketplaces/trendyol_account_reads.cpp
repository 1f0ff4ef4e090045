/*
 * Turns an account's settings and credentials into reads of Trendyol: one probe request for the
 * connection test, and the count and page reads of the published listings. Both routes check
 * settings first, then base URL and supplier id, then credentials, so the earliest gap decides
 * which error appears. The probe builds its own request and gives each outcome its own text, while
 * the listing reads pass the checked parts to the client. No parsed part is kept between calls.
 */
#include "core/marketplaces/trendyol_account_reads.h"

#include <fmt/format.h>

#include "core/marketplaces/marketplace_requests.h"
#include "core/marketplaces/marketplace_settings.h"
#include "core/marketplaces/trendyol_endpoints.h"
#include "core/shared/trim.h"
#include "platform/user_error.h"

namespace kalvento::core::marketplaces {
namespace {

// Also returned when no request was sent, so the text alone does not tell a tested account from
// one without settings.
constexpr const char* kVerified = "Trendyol API bilgileri doğrulandı.";

// Where and how an account reaches Trendyol: its trimmed base URL and supplier id.
struct TrendyolAddress {
  std::string base_url;
  std::string supplier_id;
};

// A braced list is evaluated left to right, so a missing base_url is reported before a missing
// supplier_id.
TrendyolAddress trendyol_address(const MarketplaceHttpSettings& settings) {
  return {shared::required_trimmed(settings.base_url, "base_url"),
          shared::required_trimmed(settings.supplier_id, "supplier_id")};
}

// What every read of the seller's listings needs of the account, checked in this order.
struct TrendyolReadParts {
  TrendyolAddress address;
  std::optional<std::string> auth_type;
  MarketplaceCredentials credentials;
};

// The result owns its parts and does not refer to the local settings, which end with this
// function.
TrendyolReadParts trendyol_read_parts(const MarketplaceAccountContext& context) {
  const std::optional<MarketplaceHttpSettings> settings = parse_settings(context.settings);
  if (!settings) throw UserError("Trendyol HTTP ayarları bulunamadı.");
  TrendyolAddress address = trendyol_address(*settings);
  return {std::move(address), settings->auth_type, parse_credentials(context.credentials)};
}

}  // namespace

std::string test_trendyol_connection(const MarketplaceHttpClient& client,
                                     const MarketplaceAccountContext& context,
                                     std::chrono::milliseconds timeout) {
  const std::optional<MarketplaceHttpSettings> settings = parse_settings(context.settings);
  if (!settings) return kVerified;
  const TrendyolAddress address = trendyol_address(*settings);
  const MarketplaceCredentials credentials = parse_credentials(context.credentials);

  shared::HttpRequest request =
      client.request(shared::HttpMethod::Get,
                     build_url(address.base_url,
                               apply_supplier_id(kTrendyolApprovedProbePath, address.supplier_id)));
  apply_auth(request, settings->auth_type, credentials);
  apply_marketplace_user_agent(request, address.supplier_id);
  request.headers.emplace_back("Accept", "application/json");
  request.connect_timeout = timeout;
  request.total_timeout = timeout;

  shared::HttpResponse response;
  // Handlers are tried in order, so an HttpResponseError gets the "could not be read" text even
  // where it is also an HttpError. Other exceptions pass through unchanged.
  try {
    response = client.send(request);
  } catch (const shared::HttpResponseError& error) {
    throw UserError(fmt::format("Trendyol API doğrulama cevabı okunamadı: {}", error.what()));
  } catch (const shared::HttpError& error) {
    throw UserError(fmt::format("Trendyol API doğrulama isteği başarısız: {}", error.what()));
  }
  // Only the status counts; the body is not examined.
  if (response.status >= 200 && response.status <= 299) return kVerified;
  if (response.status == 401) {
    throw UserError(
        "Trendyol API bilgileri doğrulanamadı: satıcı numarası, API anahtarı veya API şifresi "
        "hatalı.");
  }
  if (response.status == 403) {
    throw UserError(
        "Trendyol API doğrulaması 403 döndü: User-Agent/IP/erişim yetkisini kontrol edin.");
  }
  // Reached by statuses such as 404 or 500. The body is shortened first because the whole text
  // goes to the user.
  throw UserError(fmt::format("Trendyol API doğrulama isteği hata döndü: {}. Detay: {}",
                              marketplace_status_text(response.status),
                              truncate_for_error(response.body)));
}

PublishedProductCounts TrendyolPublishedListings::fetch_counts(
    const MarketplaceAccountContext& context) const {
  const TrendyolReadParts parts = trendyol_read_parts(context);
  // Captures by reference, which holds because it is called only while parts is alive.
  const auto count = [&](const std::optional<std::string>& status) {
    return client_.fetch_trendyol_product_count_with_status(
        parts.address.base_url, parts.address.supplier_id, parts.auth_type, parts.credentials,
        status);
  };
  PublishedProductCounts counts;
  // These are separate reads, so the two partial counts need not add up to the total if listings
  // change in between.
  counts.total = count(std::nullopt);
  counts.on_sale = count("onSale");
  counts.not_on_sale = count("notOnSale");
  return counts;
}

PublishedMarketplaceProductPage TrendyolPublishedListings::fetch_page(
    const MarketplaceAccountContext& context, std::uint64_t page, std::uint64_t size,
    const std::optional<std::string>& token) const {
  // Settings are parsed again for each page, so a page read relies on no earlier call but the
  // token it is given.
  const TrendyolReadParts parts = trendyol_read_parts(context);
  return client_.fetch_trendyol_published_product_page_with_parts(
      parts.address.base_url, parts.address.supplier_id, parts.auth_type, parts.credentials, page,
      size, token);
}

}  // namespace kalvento::core::marketplaces
