/*
 * Fills the request structs from a command's JSON. The overloads share the structs' namespace
 * because nlohmann::json finds them there by argument-dependent lookup. They copy values without
 * judging their content.
 */
#include "core/profiles/profile_requests.h"

#include "core/shared/json_fields.h"

namespace kalvento::core::profiles {

using shared::optional_field;
using shared::required_field;

void from_json(const nlohmann::json& in, CreateProfileRequest& request) {
  request.name = required_field<std::string>(in, "name");
  // An empty scope is no error at this point: normalize_catalog_scope reads it as the private one.
  request.catalog_scope = optional_field<std::string>(in, "catalog_scope");
  request.main_catalog_profile_id = optional_field<std::int64_t>(in, "main_catalog_profile_id");
}

void from_json(const nlohmann::json& in, ActivateProfileRequest& request) {
  request.profile_id = required_field<std::int64_t>(in, "profile_id");
}

void from_json(const nlohmann::json& in, DeleteProfileRequest& request) {
  request.profile_id = required_field<std::int64_t>(in, "profile_id");
}

void from_json(const nlohmann::json& in, UpdateProfileThemeRequest& request) {
  request.profile_id = required_field<std::int64_t>(in, "profile_id");
  request.theme_key = required_field<std::string>(in, "theme_key");
}

}  // namespace kalvento::core::profiles
