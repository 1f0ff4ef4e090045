#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "core/database/connection.h"
#include "platform/keyring.h"

namespace kalvento::core::images {

// The image CDN settings of a profile live in the `app_settings` row under this key; the access
// key itself stays in the keyring and the row holds only its reference.
inline constexpr const char* kBunnySettingsKey = "bunny_storage";

// The row's `value`, stored as JSON with its keys in this order.
struct BunnySettingsValue {
  std::string storage_zone;
  std::optional<std::string> storage_region;  // none: the main region
  std::string pull_zone_url;
};

struct AppSettingRow {
  std::optional<std::string> value;
  std::optional<std::string> secret_reference;
};

// The settings as the front-end sees them; the access key never leaves the back end.
struct BunnySettingsDto {
  std::string storage_zone;
  std::optional<std::string> storage_region;
  std::string pull_zone_url;
  bool has_access_key = false;
};

struct SaveBunnySettingsRequest {
  std::string storage_zone;
  std::optional<std::string> storage_region;
  std::string pull_zone_url;
  std::optional<std::string> access_key;  // absent or blank keeps the stored key
};

void to_json(nlohmann::ordered_json& out, const BunnySettingsDto& settings);
void from_json(const nlohmann::json& in, SaveBunnySettingsRequest& request);

std::optional<AppSettingRow> read_bunny_setting_row(const database::PoolHandle& profile_db);

// Reads a row's `value`; a text that is not such a record fails with "Bunny ayar JSON gecersiz: "
// and the JSON reader's description of the fault.
BunnySettingsValue parse_bunny_settings_value(const std::string& value);

// None when the profile has no row or the row has no value.
std::optional<BunnySettingsDto> read_bunny_settings(const database::PoolHandle& profile_db);

// Writes the access key (when one is given) to the keyring, then the row, and answers the row as
// stored. A failed row write puts the keyring's previous key back.
BunnySettingsDto save_bunny_settings(platform::Keyring& keyring,
                                     const database::PoolHandle& profile_db,
                                     const SaveBunnySettingsRequest& request);

}  // namespace kalvento::core::images
