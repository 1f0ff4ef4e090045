/*
 * Sends the connectors' HTTP requests through one connection pool and turns failures into texts
 * for the user. A request starts with the client's time-outs and user agent; get_json adds the
 * supplier id, authentication and Accept header, sends it, checks the status and parses the body.
 * The two Trendyol reads only build a path and interpret the JSON that get_json returns.
 */
#include "core/marketplaces/marketplace_http_client.h"

#include <fmt/format.h>

#include <algorithm>

#include "core/marketplaces/marketplace_requests.h"
#include "core/marketplaces/response_fields.h"
#include "core/marketplaces/trendyol_endpoints.h"
#include "core/shared/json_errors.h"
#include "core/shared/trim.h"
#include "platform/user_error.h"

namespace kalvento::core::marketplaces {
namespace {

// A function of its own, so that the constructor's initializer list can fill pool_ and still turn
// an HttpError into a UserError.
shared::HttpConnectionPool new_pool() {
  try {
    return shared::HttpConnectionPool();
  } catch (const shared::HttpError& error) {
    throw UserError(fmt::format("HTTP client olusturulamadi: {}", error.what()));
  }
}

}  // namespace

MarketplaceHttpClient::MarketplaceHttpClient(std::chrono::milliseconds timeout)
    : pool_(new_pool()), timeout_(timeout) {}

shared::HttpRequest MarketplaceHttpClient::request(shared::HttpMethod method,
                                                   std::string url) const {
  shared::HttpRequest request;
  request.method = method;
  request.url = std::move(url);
  request.headers = {{"User-Agent", std::string(kDefaultUserAgent)}};
  // Connecting may use up the whole allowance, but it also counts towards the total: with 30
  // seconds for both, a connection that takes 10 leaves 20 for the rest.
  request.connect_timeout = timeout_;
  request.total_timeout = timeout_;
  return request;
}

// Transport errors leave here untranslated; a caller that wants a UserError must convert them, as
// get_json does.
shared::HttpResponse MarketplaceHttpClient::send(const shared::HttpRequest& request) const {
  return pool_.send(request);
}

nlohmann::json MarketplaceHttpClient::get_json(std::string_view base_url, std::string_view path,
                                               const std::optional<std::string>& supplier_id,
                                               const std::optional<std::string>& auth_type,
                                               const MarketplaceCredentials& credentials) const {
  // The supplier id replaces its placeholder in the path before the URL is put together.
  shared::HttpRequest get =
      request(shared::HttpMethod::Get, build_url(base_url, apply_supplier_id(path, supplier_id)));
  apply_auth(get, auth_type, credentials);
  apply_marketplace_user_agent(get, supplier_id);
  get.headers.emplace_back("Accept", "application/json");

  shared::HttpResponse response;
  try {
    response = send(get);
  } catch (const shared::HttpResponseError& error) {
    // Handled apart from the general HttpError, so that an unreadable answer gets a different
    // message from a failed request.
    throw UserError(fmt::format("Pazaryeri HTTP cevabi okunamadi: {}", error.what()));
  } catch (const shared::HttpError& error) {
    throw UserError(fmt::format("Pazaryeri HTTP istegi basarisiz: {}", error.what()));
  }
  // Any status outside 200 to 299 is a failure, a redirect such as 302 that arrives here included.
  // The body goes into the message shortened.
  if (response.status < 200 || response.status > 299) {
    throw UserError(fmt::format("Pazaryeri HTTP istegi hata dondu: {}. Govde: {}",
                                marketplace_status_text(response.status),
                                truncate_for_error(response.body)));
  }
  // An empty body is not JSON, so even a 204 answer ends in the parse error.
  try {
    return nlohmann::json::parse(response.body);
  } catch (const nlohmann::json::exception& error) {
    throw UserError(
        fmt::format("Pazaryeri JSON cevabi parse edilemedi: {}", shared::json_error_text(error)));
  }
}

std::uint64_t MarketplaceHttpClient::fetch_trendyol_product_count_with_status(
    std::string_view base_url, const std::string& supplier_id,
    const std::optional<std::string>& auth_type, const MarketplaceCredentials& credentials,
    const std::optional<std::string>& status) const {
  // The supplier id goes into the path by its placeholder, which admits digits alone.
  std::string path(kTrendyolApprovedProbePath);
  // Appended with "&" because the probe path must already carry a query. The value is encoded so
  // that its characters can't start another parameter.
  if (status) path += "&status=" + encode_query_value(*status);
  const nlohmann::json answer = get_json(base_url, path, supplier_id, auth_type, credentials);
  const auto count = optional_i64_field(answer, {"totalElements", "total_elements", "total"});
  // The sign is tested before the cast: -1 would otherwise become 18446744073709551615.
  return count && *count > 0 ? static_cast<std::uint64_t>(*count) : 0;
}

PublishedMarketplaceProductPage
MarketplaceHttpClient::fetch_trendyol_published_product_page_with_parts(
    std::string_view base_url, const std::string& supplier_id,
    const std::optional<std::string>& auth_type, const MarketplaceCredentials& credentials,
    std::uint64_t page, std::uint64_t size, const std::optional<std::string>& token) const {
  // A size of 0 asks for 1 listing, 250 for 100.
  const std::uint64_t page_size = std::clamp<std::uint64_t>(size, 1, 100);
  // The supplier id goes into the path by its placeholder, which admits digits alone.
  std::string path(kTrendyolApprovedProductsPath);
  // A usable token takes precedence, and the page number is then not sent at all. Without one,
  // page 2 with size 50 gives "?page=2&size=50".
  if (const auto trimmed = shared::trimmed_non_empty(token)) {
    path += fmt::format("?size={}&nextPageToken={}", page_size, encode_query_value(*trimmed));
  } else {
    path += fmt::format("?page={}&size={}", page, page_size);
  }
  return read_published_product_page(get_json(base_url, path, supplier_id, auth_type, credentials));
}

}  // namespace kalvento::core::marketplaces
