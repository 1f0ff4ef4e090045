/*
 * Turns the settings text of a marketplace account into the defaults for cargo company,
 * dimensional weight and VAT rate. `active_account_settings` fetches the text and
 * `read_product_defaults` parses it; a caller joins the two and supplies the prefix for the error
 * text.
 */
#include "core/publishing/product_defaults.h"

#include <fmt/format.h>

#include <array>
#include <nlohmann/json.hpp>

#include "core/marketplace_accounts/marketplace_accounts.h"
#include "core/shared/json_errors.h"
#include "core/shared/json_fields.h"
#include "core/shared/trim.h"
#include "platform/json_reading.h"
#include "platform/user_error.h"

namespace kalvento::core::publishing {
namespace {

// These names must match the ones `parse_defaults` reads, since a key missing from this table
// would lose its type check.
constexpr std::array<platform::JsonKeyRule, 3> kRules = {{
    {"default_cargo_company_id", platform::JsonKind::Text},
    {"default_dimensional_weight", platform::JsonKind::Number},
    {"default_vat_rate", platform::JsonKind::Number},
}};

MarketplaceProductDefaults parse_defaults(std::string_view text) {
  const nlohmann::json parsed = platform::read_json(text, platform::JsonKeyCheck::record(kRules));
  // The order follows the struct's fields. The last two are both numbers, so a swap would compile
  // and exchange weight and VAT rate.
  return {shared::optional_field<std::string>(parsed, "default_cargo_company_id"),
          shared::optional_field<double>(parsed, "default_dimensional_weight"),
          shared::optional_field<double>(parsed, "default_vat_rate")};
}

}  // namespace

std::optional<std::string> active_account_settings(SQLite::Database& profile_db,
                                                   std::int64_t marketplace_id) {
  const auto account = marketplace_accounts::newest_active_account(profile_db, marketplace_id);
  // No active account and an account without settings give the same answer.
  return account ? account->settings : std::nullopt;
}

MarketplaceProductDefaults read_product_defaults(const std::optional<std::string>& settings,
                                                 std::string_view invalid_prefix) {
  const auto text = shared::trimmed_non_empty(settings);
  // Blank text means no defaults and never reaches the parser, which would reject it.
  if (!text) return {};
  try {
    // `{"default_vat_rate": 20}` gives 20 and leaves the other two absent, while "20" as a text
    // fails the type check and leaves as a UserError with the caller's prefix.
    return parse_defaults(*text);
  } catch (const std::exception& error) {
    throw UserError(fmt::format("{}{}", invalid_prefix, shared::json_error_text(error)));
  }
}

}  // namespace kalvento::core::publishing
