/*
 * Holds the inputs of the profile commands as plain values, each struct paired with a from_json
 * overload that fills it.
 */
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace kalvento::core::profiles {

struct CreateProfileRequest {
  std::string name;
  // Raw text as sent; normalize_catalog_scope turns such text into one of the two known scopes or
  // refuses it.
  std::optional<std::string> catalog_scope;
  std::optional<std::int64_t> main_catalog_profile_id;
};

struct ActivateProfileRequest {
  // The 0 only keeps a default-constructed request defined until from_json assigns the id.
  std::int64_t profile_id = 0;
};

struct DeleteProfileRequest {
  std::int64_t profile_id = 0;
};

struct UpdateProfileThemeRequest {
  std::int64_t profile_id = 0;
  std::string theme_key;
};

void from_json(const nlohmann::json& in, CreateProfileRequest& request);
void from_json(const nlohmann::json& in, ActivateProfileRequest& request);
void from_json(const nlohmann::json& in, DeleteProfileRequest& request);
void from_json(const nlohmann::json& in, UpdateProfileThemeRequest& request);

}  // namespace kalvento::core::profiles
