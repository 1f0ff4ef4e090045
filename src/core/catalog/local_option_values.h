#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "core/profile_scope.h"

namespace kalvento::core::catalog {

struct LocalOptionValueDto {
  std::int64_t id = 0;
  std::int64_t option_id = 0;
  std::string option_name;
  std::string value;
  std::int64_t is_active = 0;
  std::string created_at;
  std::string updated_at;
};

struct SaveLocalOptionValueRequest {
  std::int64_t option_id = 0;
  std::string value;
};

void to_json(nlohmann::ordered_json& out, const LocalOptionValueDto& value);
void from_json(const nlohmann::json& in, SaveLocalOptionValueRequest& request);

// The active values of active options, of one option when `option_id` is given, ordered by
// option name, then value.
std::vector<LocalOptionValueDto> list_local_option_values(const database::PoolHandle& db,
                                                          std::optional<std::int64_t> option_id);

// Saves the value under an active option by the key of the value (an existing row of that option
// takes the new text and becomes active) and answers the values of that option.
std::vector<LocalOptionValueDto> save_local_option_value(
    const ProfileScope& profile, const SaveLocalOptionValueRequest& request);

}  // namespace kalvento::core::catalog
