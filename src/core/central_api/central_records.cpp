/*
 * Converts the service's JSON into records, and a release back into JSON. The readers nest:
 * reading a CentralAccount or AuthData goes through required_field or optional_field to the
 * readers of the records inside it. Fields are assigned one by one, so a throw partway leaves the
 * target partly filled and the caller must drop it.
 */
#include "core/central_api/central_records.h"

#include "core/shared/json_fields.h"

namespace kalvento::core::central_api {

using shared::optional_field;
using shared::optional_json;
using shared::required_field;

void from_json(const nlohmann::json& in, CentralUser& user) {
  user.id = required_field<std::int64_t>(in, "id");
  user.email = required_field<std::string>(in, "email");
  user.name = required_field<std::string>(in, "name");
  user.status = required_field<std::string>(in, "status");
}

void from_json(const nlohmann::json& in, CentralMembership& membership) {
  membership.id = required_field<std::int64_t>(in, "id");
  membership.account_code = required_field<std::string>(in, "account_code");
  membership.status = required_field<std::string>(in, "status");
}

void from_json(const nlohmann::json& in, CentralAccount& account) {
  account.user = required_field<CentralUser>(in, "user");
  account.membership = required_field<CentralMembership>(in, "membership");
}

void from_json(const nlohmann::json& in, AuthData& data) {
  data.token = required_field<std::string>(in, "token");
  data.user = optional_field<CentralUser>(in, "user");
}

void from_json(const nlohmann::json& in, CentralAppVersion& version) {
  version.id = required_field<std::int64_t>(in, "id");
  version.version = required_field<std::string>(in, "version");
  version.platform = required_field<std::string>(in, "platform");
  version.download_url = optional_field<std::string>(in, "download_url");
  version.sha256 = optional_field<std::string>(in, "sha256");
  version.notes = optional_field<std::string>(in, "notes");
  // No range is checked for either flag, so the number goes into the record, and out again through
  // to_json, as it was sent.
  version.is_required = required_field<std::int64_t>(in, "is_required");
  version.is_active = required_field<std::int64_t>(in, "is_active");
  version.released_at = optional_field<std::string>(in, "released_at");
  version.created_at = required_field<std::string>(in, "created_at");
}

void to_json(nlohmann::ordered_json& out, const CentralAppVersion& version) {
  // Replaces whatever out held before, so no older keys survive. The order of the assignments
  // below is the order in the written text, so moving a line changes the output.
  out = nlohmann::ordered_json::object();
  out["id"] = version.id;
  out["version"] = version.version;
  out["platform"] = version.platform;
  out["download_url"] = optional_json(version.download_url);
  out["sha256"] = optional_json(version.sha256);
  out["notes"] = optional_json(version.notes);
  out["is_required"] = version.is_required;
  out["is_active"] = version.is_active;
  out["released_at"] = optional_json(version.released_at);
  out["created_at"] = version.created_at;
}

}  // namespace kalvento::core::central_api
