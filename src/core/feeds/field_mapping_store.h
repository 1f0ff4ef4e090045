#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "core/database/connection.h"
#include "core/import/field_mappings.h"
#include "core/profile_scope.h"

namespace kalvento::core::feeds {

// One stored field mapping of a source.
struct FieldMappingDto {
  std::int64_t id = 0;
  std::int64_t xml_source_id = 0;
  std::string source_field_path;
  std::string target_field;
  std::optional<std::string> transform_type;
  std::optional<std::string> default_value;
  std::int64_t is_required = 0;
  std::string created_at;
  std::string updated_at;
};

void to_json(nlohmann::ordered_json& out, const FieldMappingDto& mapping);

struct SaveFieldMappingsRequest {
  std::int64_t xml_source_id = 0;
  std::vector<import::SaveFieldMappingItem> mappings;
};

void from_json(const nlohmann::json& in, SaveFieldMappingsRequest& request);

// The source's mappings by target field (byte order), then id.
std::vector<FieldMappingDto> list_field_mappings(const database::PoolHandle& db,
                                                 std::int64_t source_id);

// Replaces the source's mappings as a whole, in one transaction, once every item has passed its
// checks (a target of the vocabulary, used once, with a path or a default); answers the new list.
std::vector<FieldMappingDto> save_field_mappings(const ProfileScope& profile,
                                                 const SaveFieldMappingsRequest& request);

}  // namespace kalvento::core::feeds
