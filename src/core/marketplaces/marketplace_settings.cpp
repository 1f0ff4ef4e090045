/*
 * Turns an account's settings and credentials from JSON text into records of optional texts. A
 * table for each record pairs a JSON key with the member it fills, and read_text_record uses the
 * table twice: for the key rules that read_json checks, and to copy the values. The two parse
 * functions deal with blank text first and turn any failure of the reader into a UserError with
 * their own prefix.
 */
#include "core/marketplaces/marketplace_settings.h"

#include <fmt/format.h>

#include <array>
#include <nlohmann/json.hpp>
#include <string_view>
#include <utility>
#include <vector>

#include "core/shared/json_errors.h"
#include "core/shared/trim.h"
#include "platform/json_reading.h"
#include "platform/user_error.h"

namespace kalvento::core::marketplaces {
namespace {

// A pointer to member lets one reader fill both kinds of record.
template <typename Record>
using TextField = std::pair<std::string_view, std::optional<std::string> Record::*>;

using S = MarketplaceHttpSettings;
// A new setting needs a member in the struct and a row here, or its key is skipped. The count must
// follow the rows: too many rows do not compile, while too few leave entries at the end with a
// null member pointer.
constexpr std::array<TextField<S>, 29> kSettingsFields = {{
    {"supplier_id", &S::supplier_id},
    {"catalog_mode", &S::catalog_mode},
    {"submit_mode", &S::submit_mode},
    {"base_url", &S::base_url},
    {"category_path", &S::category_path},
    {"brand_path", &S::brand_path},
    {"submit_path", &S::submit_path},
    {"submit_method", &S::submit_method},
    {"price_stock_mode", &S::price_stock_mode},
    {"price_stock_path", &S::price_stock_path},
    {"price_stock_method", &S::price_stock_method},
    {"order_mode", &S::order_mode},
    {"order_path", &S::order_path},
    {"order_array_path", &S::order_array_path},
    {"order_items_path", &S::order_items_path},
    {"invoice_submission_mode", &S::invoice_submission_mode},
    {"invoice_submission_path", &S::invoice_submission_path},
    {"invoice_submission_method", &S::invoice_submission_method},
    {"invoice_submission_response_message_path", &S::invoice_submission_response_message_path},
    {"auth_type", &S::auth_type},
    {"category_array_path", &S::category_array_path},
    {"brand_array_path", &S::brand_array_path},
    {"submit_response_id_path", &S::submit_response_id_path},
    {"submit_response_message_path", &S::submit_response_message_path},
    {"price_stock_response_message_path", &S::price_stock_response_message_path},
    {"batch_result_mode", &S::batch_result_mode},
    {"batch_result_path", &S::batch_result_path},
    {"batch_result_status_path", &S::batch_result_status_path},
    {"batch_result_message_path", &S::batch_result_message_path},
}};

using C = MarketplaceCredentials;
constexpr std::array<TextField<C>, 3> kCredentialFields = {{
    {"api_key", &C::api_key},
    {"api_secret", &C::api_secret},
    {"token", &C::token},
}};

// Reads one JSON object of optional texts. Its messages never hold a value of the text, only key
// names of the record, JSON type names and where the fault stands.
template <typename Record, std::size_t N>
Record read_text_record(std::string_view text, const std::array<TextField<Record>, N>& fields) {
  std::vector<platform::JsonKeyRule> rules;
  for (const auto& field : fields) rules.push_back({field.first, platform::JsonKind::Text});
  // The checks on kinds and repeated keys rest with this call; the loop below only copies.
  const nlohmann::json parsed = platform::read_json(text, platform::JsonKeyCheck::record(rules));
  Record record;
  for (const auto& [key, member] : fields) {
    const auto it = parsed.find(key);
    // A null is passed over, which leaves the member absent. Texts are copied with their outer
    // spaces, so trimming is left to the code that uses them.
    if (it != parsed.end() && it->is_string()) record.*member = it->template get<std::string>();
  }
  return record;
}

}  // namespace

// An absent mode compares unequal to any text, so it counts as not live.
bool is_live(const std::optional<std::string>& mode) { return mode == "live"; }

std::optional<MarketplaceHttpSettings> parse_settings(const std::optional<std::string>& text) {
  const auto trimmed = shared::trimmed_non_empty(text);
  // Absent settings differ from "{}", which gives a record whose members are all absent.
  if (!trimmed) return std::nullopt;
  try {
    return read_text_record(*trimmed, kSettingsFields);
  } catch (const std::exception& error) {
    throw UserError(
        fmt::format("Pazaryeri HTTP ayarlari gecersiz: {}", shared::json_error_text(error)));
  }
}

MarketplaceCredentials parse_credentials(const std::optional<std::string>& text) {
  const auto trimmed = shared::trimmed_non_empty(text);
  // Missing credentials are no error yet; apply_auth complains later if the account's auth type
  // needs one.
  if (!trimmed) return {};
  try {
    return read_text_record(*trimmed, kCredentialFields);
  } catch (const std::exception& error) {
    // The text comes from json_error_text because the what() of a JSON parse error can quote the
    // input, which holds secrets here.
    throw UserError(
        fmt::format("Pazaryeri credential JSON gecersiz: {}", shared::json_error_text(error)));
  }
}

}  // namespace kalvento::core::marketplaces
