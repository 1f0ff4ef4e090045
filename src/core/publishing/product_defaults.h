#pragma once

#include <SQLiteCpp/Database.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kalvento::core::publishing {

// The product defaults that the account editor keeps in a marketplace account's settings JSON:
// what a product is sent with when its variants do not say otherwise.
struct MarketplaceProductDefaults {
  std::optional<std::string> default_cargo_company_id;
  std::optional<double> default_dimensional_weight;  // desi
  std::optional<double> default_vat_rate;            // percent
};

// The settings of the marketplace's newest active account (latest change, then highest id) in
// the profile's own database; none without such an account or with no settings.
std::optional<std::string> active_account_settings(SQLite::Database& profile_db,
                                                   std::int64_t marketplace_id);

// Reads the three keys from settings JSON and ignores every other key; a missing key or a null
// leaves its field absent, and absent or blank settings leave all three absent. Settings that are
// not one JSON object, or give a key with another JSON type, fail with the UserError
// `invalid_prefix` followed by the reader's description of the fault (never a piece of the text).
MarketplaceProductDefaults read_product_defaults(const std::optional<std::string>& settings,
                                                 std::string_view invalid_prefix);

}  // namespace kalvento::core::publishing
