/*
 * Turns the front-end's JSON into a save request and an account row back into JSON. The request
 * reader separates fields that must be present from those that may be missing, and the writer
 * fills an ordered object, so the keys come out in the order of the assignments.
 */
#include "core/marketplace_accounts/marketplace_account_records.h"

#include "core/shared/json_fields.h"

namespace kalvento::core::marketplace_accounts {

using shared::optional_field;
using shared::optional_json;
using shared::required_field;

void from_json(const nlohmann::json& in, SaveMarketplaceAccountRequest& request) {
  request.id = optional_field<std::int64_t>(in, "id");
  request.marketplace_id = required_field<std::int64_t>(in, "marketplace_id");
  request.name = required_field<std::string>(in, "name");
  request.credentials = optional_field<std::string>(in, "credentials");
  request.settings = optional_field<std::string>(in, "settings");
  request.is_active = required_field<bool>(in, "is_active");
}

void to_json(nlohmann::ordered_json& out, const MarketplaceAccountDto& account) {
  out = nlohmann::ordered_json::object();
  out["id"] = account.id;
  out["marketplace_id"] = account.marketplace_id;
  out["marketplace_name"] = account.marketplace_name;
  out["marketplace_code"] = account.marketplace_code;
  out["name"] = account.name;
  // Carries the status token that list_marketplace_accounts puts over the stored value, despite
  // the key's name.
  out["credentials_encrypted"] = optional_json(account.credentials_encrypted);
  out["settings"] = optional_json(account.settings);
  out["is_active"] = account.is_active;
  out["created_at"] = account.created_at;
  out["updated_at"] = account.updated_at;
}

}  // namespace kalvento::core::marketplace_accounts
