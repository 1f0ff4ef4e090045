#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/database/connection.h"
#include "core/profile_scope.h"

namespace kalvento::core::catalog {

// Per marketplace and marketplace category: which local product or variant field supplies a
// marketplace attribute, and which marketplace value a local value stands for. Contract kept by
// every writer and relied on by readiness and the payload builder:
// - an attribute mapping's key is (marketplace, category, attribute); a value mapping's key adds
//   the source value; one row per key, kept by the writers;
// - key parts are stored trimmed and compared exactly, letter case included;
// - a mapping counts while `is_active` is 1; nothing ties it to the cached catalog, so the
//   attribute's name and flags are null when the attribute is not cached.

struct AttributeMappingDto {
  std::int64_t id = 0;
  std::int64_t marketplace_id = 0;
  std::string marketplace_category_id;
  std::string source_field;
  std::string marketplace_attribute_id;
  std::optional<std::string> marketplace_attribute_name;
  std::optional<std::int64_t> is_required;
  std::optional<std::int64_t> is_variant_attribute;
  std::int64_t is_active = 0;
  std::string created_at;
  std::string updated_at;
};

struct AttributeValueMappingDto {
  std::int64_t id = 0;
  std::int64_t marketplace_id = 0;
  std::string marketplace_category_id;
  std::string marketplace_attribute_id;
  std::optional<std::string> marketplace_attribute_name;
  std::string source_value;
  std::optional<std::string> marketplace_value_id;
  std::string marketplace_value_name;
  std::int64_t is_active = 0;
  std::string created_at;
  std::string updated_at;
};

struct SaveAttributeMappingRequest {
  std::int64_t marketplace_id = 0;
  std::string marketplace_category_id;
  std::string source_field;
  std::string marketplace_attribute_id;
};

struct SaveAttributeValueMappingRequest {
  std::int64_t marketplace_id = 0;
  std::string marketplace_category_id;
  std::string marketplace_attribute_id;
  std::string source_value;
  std::optional<std::string> marketplace_value_id;  // absent or null: the value has no id
  std::string marketplace_value_name;
};

void to_json(nlohmann::ordered_json& out, const AttributeMappingDto& mapping);
void to_json(nlohmann::ordered_json& out, const AttributeValueMappingDto& mapping);
void from_json(const nlohmann::json& in, SaveAttributeMappingRequest& request);
void from_json(const nlohmann::json& in, SaveAttributeValueMappingRequest& request);

// Every mapping of the category (and attribute), whatever its flag, the latest change first.
// The ids are compared as given, untrimmed.
std::vector<AttributeMappingDto> list_attribute_mappings(const database::PoolHandle& db,
                                                         std::int64_t marketplace_id,
                                                         std::string_view marketplace_category_id);
std::vector<AttributeValueMappingDto> list_attribute_value_mappings(
    const database::PoolHandle& db, std::int64_t marketplace_id,
    std::string_view marketplace_category_id, std::string_view marketplace_attribute_id);

// Save the trimmed key's mapping (a found row takes the new field or value and counts again,
// keeping its id and creation time) and answer the refreshed list of the trimmed category (and
// attribute). Lookup and write share one transaction. A value saved without an id clears a
// stored one. Refused in a profile that reads a main catalog.
std::vector<AttributeMappingDto> save_attribute_mapping(const ProfileScope& profile,
                                                        const SaveAttributeMappingRequest& request);
std::vector<AttributeValueMappingDto> save_attribute_value_mapping(
    const ProfileScope& profile, const SaveAttributeValueMappingRequest& request);

}  // namespace kalvento::core::catalog
