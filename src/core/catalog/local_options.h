#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/profile_scope.h"

namespace kalvento::core::catalog {

struct LocalOptionDto {
  std::int64_t id = 0;
  std::string name;
  std::int64_t value_count = 0;  // active values of the option
  std::int64_t is_active = 0;
  std::string created_at;
  std::string updated_at;
};

struct SaveLocalOptionRequest {
  std::string name;
};

void to_json(nlohmann::ordered_json& out, const LocalOptionDto& option);
void from_json(const nlohmann::json& in, SaveLocalOptionRequest& request);

// Every active option in name order (byte order of the text).
std::vector<LocalOptionDto> list_local_options(const database::PoolHandle& db);

// Saves the option by the key of its name (an existing row takes the new name and becomes
// active) and answers the refreshed option list. Options are never renamed or deleted otherwise.
std::vector<LocalOptionDto> save_local_option(const ProfileScope& profile,
                                              const SaveLocalOptionRequest& request);

}  // namespace kalvento::core::catalog
