#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/marketplaces/marketplace_http_client.h"
#include "core/marketplaces/marketplace_records.h"
#include "core/marketplaces/marketplace_settings.h"
#include "platform/user_error.h"

namespace kalvento::core::marketplaces {

// The live side that the adapters share. Each operation reads the account's settings and answers
// none when its mode is not "live" (the adapter then answers locally); when live it sends one
// request (or one series of brand pages), and every failure is a UserError at once: no retry, no
// fall-back to the local result.

// An account whose operation is live: its settings, the trimmed base URL and its credentials.
struct LiveAccount {
  MarketplaceHttpSettings settings;
  std::string base_url;
  MarketplaceCredentials credentials;
};

// Reads the settings; none when there are none or the mode key is not exactly "live". Then the
// base URL is required and the credentials are read, in that order.
std::optional<LiveAccount> live_account(
    const MarketplaceAccountContext& context,
    std::optional<std::string> MarketplaceHttpSettings::*mode_key);

// The trimmed `base_url` of the settings; "base_url bos olamaz." without one.
std::string required_base_url(const MarketplaceHttpSettings& settings);

struct JsonSend {
  std::string_view base_url;
  std::string_view path;
  std::optional<std::string> method;  // "POST", "PUT" or "PATCH" in any ASCII case; none: POST
  std::string_view label;             // names the operation in the error texts
  std::optional<std::string> supplier_id;
  std::optional<std::string> auth_type;
  MarketplaceCredentials credentials;
};

// A marketplace's answer with a status outside 2xx to a sending operation: the text names the
// operation, the status and the answer's detail.
class MarketplaceStatusError : public UserError {
 public:
  MarketplaceStatusError(const std::string& text, long status, std::string detail)
      : UserError(text), status_(status), detail_(std::move(detail)) {}

  long status() const { return status_; }
  // The answer's summary, or its body cut for an error text.
  const std::string& detail() const { return detail_; }

 private:
  long status_;
  std::string detail_;
};

// Sends `body` as JSON and answers the JSON answer (null for a blank 2xx body). A status outside
// 2xx throws MarketplaceStatusError.
nlohmann::json send_json(const MarketplaceHttpClient& client, const JsonSend& send,
                         const nlohmann::ordered_json& body);

// The prefix, or "{prefix} API mesajı: {detail}".
std::string live_success_message(std::string_view prefix, const std::optional<std::string>& detail);

std::optional<std::vector<MarketplaceOrderPayload>> fetch_orders_if_live(
    const MarketplaceHttpClient& client, const MarketplaceAccountContext& context,
    std::string_view default_order_path);

std::optional<MarketplaceCatalogPayload> fetch_catalog_if_live(
    const MarketplaceHttpClient& client, const MarketplaceAccountContext& context,
    std::string_view default_category_path, std::string_view default_brand_path);

// The product submission with a body of the marketplace's own (the Trendyol request), or the
// payload itself.
std::optional<MarketplaceSubmissionResult> submit_product_if_live(
    const MarketplaceHttpClient& client, const MarketplaceAccountContext& context,
    std::string_view default_path, const nlohmann::ordered_json& body);
std::optional<MarketplaceSubmissionResult> submit_product_if_live(
    const MarketplaceHttpClient& client, const MarketplaceAccountContext& context,
    std::string_view default_path, const MarketplaceProductPayload& payload);

std::optional<MarketplaceSyncResult> sync_price_stock_if_live(
    const MarketplaceHttpClient& client, const MarketplaceAccountContext& context,
    std::string_view default_path, const nlohmann::ordered_json& body);
std::optional<MarketplaceSyncResult> sync_price_stock_if_live(
    const MarketplaceHttpClient& client, const MarketplaceAccountContext& context,
    std::string_view default_path, const MarketplacePriceStockPayload& payload);

std::optional<MarketplaceInvoiceSubmissionResult> submit_invoice_link_if_live(
    const MarketplaceHttpClient& client, const MarketplaceAccountContext& context,
    std::string_view default_path, const MarketplaceInvoiceSubmissionPayload& payload);

}  // namespace kalvento::core::marketplaces
