/*
 * Turns a base, a path, ids and query pairs into a request URL, and puts authentication and the
 * user agent on a request. The URL functions return new strings and leave their inputs alone,
 * while apply_auth and apply_marketplace_user_agent change the caller's request in place. Ids fill
 * the placeholders of a path, build_url joins that path to a base, and query pairs go on the
 * finished URL. Unusable input ends in a UserError.
 */
#include "core/marketplaces/marketplace_requests.h"

#include <fmt/format.h>

#include <algorithm>

#include "core/marketplaces/trendyol_endpoints.h"
#include "core/shared/ascii_case.h"
#include "core/shared/base_url_override.h"
#include "core/shared/http_status.h"
#include "core/shared/trim.h"
#include "platform/user_error.h"

namespace kalvento::core::marketplaces {
namespace {

// Counts bytes, not characters, and leaves out the closing "...", so a cut text can take up to 503
// bytes.
constexpr std::size_t kErrorTextBytes = 500;

std::string_view without_trailing(std::string_view text, char c) {
  while (text.ends_with(c)) text.remove_suffix(1);
  return text;
}

// The gateway that a Trendyol base stands for, when the base is the gateway or a legacy base and
// the environment puts a fake in its place; the legacy bases go to the gateway in any case.
std::string resolved_base(std::string_view base) {
  // The whole base is compared, apart from letter case, so build_url takes the trailing slashes
  // off before it calls this. A base that matches nothing here is returned as given.
  const bool legacy = std::any_of(kTrendyolLegacyBaseUrls.begin(), kTrendyolLegacyBaseUrls.end(),
                                  [&](std::string_view legacy_base) {
                                    return shared::equals_ignoring_ascii_case(base, legacy_base);
                                  });
  if (legacy || shared::equals_ignoring_ascii_case(base, kTrendyolGatewayOrigin)) {
    // Asked before the legacy rewrite below, so that a legacy base reaches the fake as well.
    if (auto fake = shared::base_url_override(kTrendyolBaseUrlOverride)) return *fake;
  }
  if (legacy) return std::string(kTrendyolGatewayOrigin);
  return std::string(base);
}

void replace_all(std::string& text, std::string_view placeholder, std::string_view value) {
  // Each search resumes after the inserted value, so a value that itself holds the placeholder is
  // not expanded again and the loop comes to an end.
  for (auto at = text.find(placeholder); at != std::string::npos;
       at = text.find(placeholder, at + value.size())) {
    text.replace(at, placeholder.size(), value);
  }
}

void set_header(shared::HttpRequest& request, std::string_view name, std::string value) {
  const auto existing = std::find_if(
      request.headers.begin(), request.headers.end(),
      [&](const auto& header) { return shared::equals_ignoring_ascii_case(header.first, name); });
  // Header names are equal whatever their letter case, so "user-agent" already set is overwritten
  // here and the request does not carry a second one beside it.
  if (existing != request.headers.end()) {
    existing->second = std::move(value);
  } else {
    request.headers.emplace_back(std::string(name), std::move(value));
  }
}

template <typename Value>
std::string append_pairs(std::string_view url,
                         std::span<const std::pair<std::string_view, Value>> pairs,
                         std::string (*write)(const Value&)) {
  std::string joined;
  for (const auto& [name, value] : pairs) {
    if (!joined.empty()) joined += '&';
    joined += fmt::format("{}={}", name, write(value));
  }
  // A URL with a query already, as "/list?page=1", is continued with "&"; a second "?" would
  // become part of the last value.
  const char separator = url.find('?') == std::string_view::npos ? '?' : '&';
  return fmt::format("{}{}{}", url, separator, joined);
}

std::string decimal(const std::uint64_t& value) { return std::to_string(value); }
std::string encoded(const std::string& value) { return encode_query_value(value); }

}  // namespace

std::string build_url(std::string_view base_url, std::string_view path) {
  const std::string trimmed_base = shared::required_trimmed(base_url, "base_url");
  const std::string trimmed_path = shared::required_trimmed(path, "path");
  const std::string base = resolved_base(without_trailing(trimmed_base, '/'));
  std::string_view relative = trimmed_path;
  while (relative.starts_with('/')) relative.remove_prefix(1);
  return fmt::format("{}/{}", without_trailing(base, '/'), relative);
}

std::string apply_supplier_id(std::string_view path,
                              const std::optional<std::string>& supplier_id) {
  std::string result(path);
  // Looked up before the id is read, so that an account without a supplier id can still use paths
  // that do not ask for one.
  if (result.find("{supplierId}") == std::string::npos &&
      result.find("{sellerId}") == std::string::npos) {
    return result;
  }
  const std::string id = shared::required_trimmed(supplier_id, "supplier_id");
  // An empty id would pass this test, but required_trimmed has refused it by now. An id such as
  // "12/../9" stops here, before it can change the path.
  if (!std::all_of(id.begin(), id.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    throw UserError("supplier_id yalnızca rakamlardan oluşmalı.");
  }
  replace_all(result, "{supplierId}", id);
  replace_all(result, "{sellerId}", id);
  return result;
}

std::string apply_batch_request_id(std::string_view path, std::string_view batch_request_id) {
  std::string result(path);
  // The id comes from the marketplace's answer: as one segment it can name no other path.
  replace_all(result, "{batchRequestId}", shared::url_path_segment(batch_request_id));
  return result;
}

void apply_auth(shared::HttpRequest& request, const std::optional<std::string>& auth_type,
                const MarketplaceCredentials& credentials) {
  const std::string type = auth_type.value_or("none");
  // Leaves before the mark at the end, so an unauthenticated request keeps its credentials field
  // as it was.
  if (type == "none") return;
  if (type == "basic") {
    // Both texts are read before the request is touched, so a missing secret throws without
    // leaving half a login behind.
    std::string user = shared::required_trimmed(credentials.api_key, "api_key");
    std::string password = shared::required_trimmed(credentials.api_secret, "api_secret");
    request.basic_auth = shared::HttpRequest::BasicAuth{std::move(user), std::move(password)};
  } else if (type == "bearer") {
    set_header(request, "Authorization",
               "Bearer " + shared::required_trimmed(credentials.token, "token"));
  } else if (type == "api-key-header") {
    set_header(request, "x-api-key", shared::required_trimmed(credentials.api_key, "api_key"));
  } else {
    throw UserError(fmt::format("Desteklenmeyen auth_type: {}", type));
  }
  // Reached only when one of the three kinds has put its secret on the request; an unknown type or
  // a missing secret has thrown before.
  request.credentials = shared::Credentials::Carried;
}

void apply_marketplace_user_agent(shared::HttpRequest& request,
                                  const std::optional<std::string>& supplier_id) {
  // Unlike apply_supplier_id, an absent or blank id is no error here: the request keeps the user
  // agent it has.
  if (!supplier_id) return;
  const std::string_view id = shared::trim_whitespace(*supplier_id);
  if (id.empty()) return;
  set_header(request, "User-Agent", fmt::format("{} - SelfIntegration", id));
}

std::string append_query_params(std::string_view url,
                                std::span<const std::pair<std::string_view, std::uint64_t>> pairs) {
  return append_pairs<std::uint64_t>(url, pairs, decimal);
}

std::string append_query_string_params(
    std::string_view url, std::span<const std::pair<std::string_view, std::string>> pairs) {
  // Without this return an empty list would still add a bare "?" or "&" to the URL.
  if (pairs.empty()) return std::string(url);
  return append_pairs<std::string>(url, pairs, encoded);
}

std::string encode_query_value(std::string_view text) { return shared::percent_encode(text); }

std::string truncate_for_error(std::string_view text) {
  if (text.size() <= kErrorTextBytes) return std::string(text);
  std::size_t end = kErrorTextBytes;
  // A byte 10xxxxxx continues the character before it: the cut goes before that character.
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return fmt::format("{}...", text.substr(0, end));
}

std::string marketplace_status_text(long status) {
  const auto phrase = shared::http_reason_phrase(status);
  return fmt::format("{} {}", status, phrase ? *phrase : "<unknown status code>");
}

}  // namespace kalvento::core::marketplaces
