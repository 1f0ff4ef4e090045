/*
 * Reads the JSON bodies of the account commands into request structs. Values are taken as sent:
 * trimming, blank checks and the test of the mode happen later, in the account functions.
 */
#include "core/central_api/central_account_requests.h"

#include "core/shared/json_fields.h"

namespace kalvento::core::central_api {

using shared::optional_field;
using shared::required_field;

void from_json(const nlohmann::json& in, CentralLoginRequest& request) {
  request.email = required_field<std::string>(in, "email");
  request.password = required_field<std::string>(in, "password");
  // The address may be left out; sign-in then passes the empty optional on to
  // `normalize_base_url`.
  request.server_base_url = optional_field<std::string>(in, "server_base_url");
}

void from_json(const nlohmann::json& in, CentralRegisterRequest& request) {
  request.name = required_field<std::string>(in, "name");
  request.email = required_field<std::string>(in, "email");
  request.password = required_field<std::string>(in, "password");
  request.server_base_url = optional_field<std::string>(in, "server_base_url");
}

void from_json(const nlohmann::json& in, UpdateMembershipSyncModeRequest& request) {
  request.sync_mode = required_field<std::string>(in, "sync_mode");
  // Leaving the address out is not neutral here: the mode update then saves NULL over the stored
  // one.
  request.server_base_url = optional_field<std::string>(in, "server_base_url");
}

}  // namespace kalvento::core::central_api
