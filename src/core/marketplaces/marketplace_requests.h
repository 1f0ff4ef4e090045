#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "core/marketplaces/marketplace_settings.h"
#include "core/shared/http_client.h"

namespace kalvento::core::marketplaces {

// The request-building steps that every live marketplace call shares. Each failure is a
// UserError with the text the user sees.

// "{base}/{path}" with exactly one "/" between them. A blank base or path answers
// "base_url bos olamaz." or "path bos olamaz."; a legacy Trendyol base goes to the gateway, and
// both go where KALVENTO_TRENDYOL_BASE_URL says when it is set.
std::string build_url(std::string_view base_url, std::string_view path);

// Puts the trimmed supplier id in place of every "{supplierId}" and "{sellerId}" of the path. A
// path with neither is given back as it is; otherwise the supplier id must be given, not blank,
// and made of ASCII digits alone, since it becomes part of the path.
std::string apply_supplier_id(std::string_view path, const std::optional<std::string>& supplier_id);

// Puts the batch request id, as one encoded path segment, in place of every "{batchRequestId}".
std::string apply_batch_request_id(std::string_view path, std::string_view batch_request_id);

// Authenticates the request by the account's `auth_type` ("none" when absent): "basic", "bearer"
// or "api-key-header", compared exactly. Any of them marks the request as carrying credentials.
void apply_auth(shared::HttpRequest& request, const std::optional<std::string>& auth_type,
                const MarketplaceCredentials& credentials);

// "User-Agent: {supplier id} - SelfIntegration" in place of the client's default, when a supplier
// id that is not blank is given.
void apply_marketplace_user_agent(shared::HttpRequest& request,
                                  const std::optional<std::string>& supplier_id);

// "{url}?a=1&b=2", or "&" in place of "?" when the URL holds one already; names go unchanged.
std::string append_query_params(std::string_view url,
                                std::span<const std::pair<std::string_view, std::uint64_t>> pairs);
// As append_query_params with texts, each encoded by encode_query_value; none leaves the URL as is.
std::string append_query_string_params(
    std::string_view url, std::span<const std::pair<std::string_view, std::string>> pairs);

// Percent-encodes every byte but ASCII letters, digits and "-._~".
std::string encode_query_value(std::string_view text);

// The text, or its longest beginning of at most 500 bytes that ends on a character boundary,
// followed by "...".
std::string truncate_for_error(std::string_view text);

// "404 Not Found"; a status without a standard reason phrase is followed by "<unknown status
// code>".
std::string marketplace_status_text(long status);

}  // namespace kalvento::core::marketplaces
