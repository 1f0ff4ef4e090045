#include "core/publishing/product_defaults.h"

#include <SQLiteCpp/Statement.h>
#include <fmt/format.h>

#include <array>
#include <functional>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "core/database/sql_values.h"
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
  SQLite::Statement query(profile_db, R"(
    SELECT settings FROM marketplace_accounts WHERE marketplace_id = ?1 AND is_active = 1
    ORDER BY updated_at DESC, id DESC LIMIT 1)");
  query.bind(1, marketplace_id);
  return query.executeStep() ? database::optional_text(query.getColumn(0)) : std::nullopt;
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
