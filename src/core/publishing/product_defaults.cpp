#include "core/publishing/product_defaults.h"

#include <fmt/format.h>

#include <array>
#include <functional>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "core/marketplace_accounts/marketplace_accounts.h"
#include "core/shared/json_duplicate_keys.h"
#include "core/shared/json_errors.h"
#include "core/shared/json_fields.h"
#include "core/shared/trim.h"
#include "platform/user_error.h"

namespace kalvento::core::publishing {
namespace {

constexpr std::array<std::string_view, 3> kKeys = {
    "default_cargo_company_id", "default_dimensional_weight", "default_vat_rate"};

MarketplaceProductDefaults parse_defaults(std::string_view text) {
  shared::DuplicateKeyCheck check(kKeys);
  const nlohmann::json parsed = nlohmann::json::parse(text, std::ref(check));
  if (!parsed.is_object()) {
    throw std::invalid_argument(
        fmt::format("invalid type: {}, expected an object", parsed.type_name()));
  }
  return {shared::optional_field<std::string>(parsed, "default_cargo_company_id"),
          shared::optional_field<double>(parsed, "default_dimensional_weight"),
          shared::optional_field<double>(parsed, "default_vat_rate")};
}

}  // namespace

std::optional<std::string> active_account_settings(SQLite::Database& profile_db,
                                                   std::int64_t marketplace_id) {
  const auto account = marketplace_accounts::newest_active_account(profile_db, marketplace_id);
  return account ? account->settings : std::nullopt;
}

MarketplaceProductDefaults read_product_defaults(const std::optional<std::string>& settings,
                                                 std::string_view invalid_prefix) {
  const auto text = shared::trimmed_non_empty(settings);
  if (!text) return {};
  try {
    return parse_defaults(*text);
  } catch (const std::exception& error) {
    throw UserError(fmt::format("{}{}", invalid_prefix, shared::json_error_text(error)));
  }
}

}  // namespace kalvento::core::publishing
