#pragma once

#include <optional>
#include <string>

namespace kalvento::core::marketplaces {

// How the connectors reach one account's marketplace: the account's settings JSON. Every key is
// optional; a present value is a JSON text or null, and null counts as absent.
struct MarketplaceHttpSettings {
  std::optional<std::string> supplier_id;
  std::optional<std::string> catalog_mode;
  std::optional<std::string> submit_mode;
  std::optional<std::string> base_url;
  std::optional<std::string> category_path;
  std::optional<std::string> brand_path;
  std::optional<std::string> submit_path;
  std::optional<std::string> submit_method;
  std::optional<std::string> price_stock_mode;
  std::optional<std::string> price_stock_path;
  std::optional<std::string> price_stock_method;
  std::optional<std::string> order_mode;
  std::optional<std::string> order_path;
  std::optional<std::string> order_array_path;
  std::optional<std::string> order_items_path;
  std::optional<std::string> invoice_submission_mode;
  std::optional<std::string> invoice_submission_path;
  std::optional<std::string> invoice_submission_method;
  std::optional<std::string> invoice_submission_response_message_path;
  std::optional<std::string> auth_type;
  std::optional<std::string> category_array_path;
  std::optional<std::string> brand_array_path;
  std::optional<std::string> submit_response_id_path;
  std::optional<std::string> submit_response_message_path;
  std::optional<std::string> price_stock_response_message_path;
  std::optional<std::string> batch_result_mode;
  std::optional<std::string> batch_result_path;
  std::optional<std::string> batch_result_status_path;
  std::optional<std::string> batch_result_message_path;
};

// The account's secrets; which of them a request needs depends on `auth_type`.
struct MarketplaceCredentials {
  std::optional<std::string> api_key;
  std::optional<std::string> api_secret;
  std::optional<std::string> token;
};

// An operation talks to the marketplace only when its mode is exactly "live": no trimming, no
// other letter case.
bool is_live(const std::optional<std::string>& mode);

// None for an absent or blank text. Otherwise the text must be one JSON object, each known key a
// text or null and given once; other keys are skipped. Anything else fails with the UserError
// "Pazaryeri HTTP ayarlari gecersiz: {}".
std::optional<MarketplaceHttpSettings> parse_settings(const std::optional<std::string>& text);

// As parse_settings, with all values absent for an absent or blank text, and the UserError
// "Pazaryeri credential JSON gecersiz: {}", which never quotes the text.
MarketplaceCredentials parse_credentials(const std::optional<std::string>& text);

}  // namespace kalvento::core::marketplaces
