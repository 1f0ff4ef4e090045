#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace kalvento::core::marketplace_accounts {

// What the front-end sends to save an account: under the argument key `request`.
struct SaveMarketplaceAccountRequest {
  std::optional<std::int64_t> id;  // absent or null: find or create the marketplace's account
  std::int64_t marketplace_id = 0;
  std::string name;
  std::optional<std::string>
      credentials;                      // credentials JSON; absent or blank keeps the stored ones
  std::optional<std::string> settings;  // settings JSON; absent or blank clears them
  bool is_active = false;
};

// Whether an account has credentials, as the front-end sees it; the credentials never leave the
// back end.
inline constexpr const char* kCredentialsUsable = "local-db";
inline constexpr const char* kCredentialsUnreadable = "legacy-keychain";

// One row of the account list.
struct MarketplaceAccountDto {
  std::int64_t id = 0;
  std::int64_t marketplace_id = 0;
  std::string marketplace_name;
  std::string marketplace_code;
  std::string name;
  // None, kCredentialsUsable or kCredentialsUnreadable: never the stored value.
  std::optional<std::string> credentials_encrypted;
  std::optional<std::string> settings;
  std::int64_t is_active = 0;
  std::string created_at;
  std::string updated_at;
};

// One account with its marketplace, as a caller that reaches the marketplace reads it.
struct MarketplaceAccountContextRow {
  std::int64_t account_id = 0;
  std::int64_t marketplace_id = 0;
  std::string marketplace_code;
  std::string marketplace_name;
  std::optional<std::string> credentials_encrypted;  // as stored: a reference or older clear JSON
  std::optional<std::string> settings;
};

void from_json(const nlohmann::json& in, SaveMarketplaceAccountRequest& request);
void to_json(nlohmann::ordered_json& out, const MarketplaceAccountDto& account);

}  // namespace kalvento::core::marketplace_accounts
