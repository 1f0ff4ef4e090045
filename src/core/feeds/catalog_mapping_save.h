#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "core/feeds/catalog_preparation.h"
#include "core/profile_scope.h"

namespace kalvento::core::feeds {

// One category or brand decision: the local entry `target_id` stands for the feed value, or a
// new one is made from it (`create_new`, or no target).
struct SaveXmlCatalogMappingItem {
  std::string source_value;
  std::optional<std::int64_t> target_id;
  std::optional<std::string> target_label;
  bool create_new = false;
  std::int64_t score = 0;  // stored as sent
  std::int64_t product_count = 0;
};

struct SaveXmlOptionValueMappingItem {
  std::string source_value;
  std::optional<std::int64_t> matched_id;
  bool create_new = false;
};

struct SaveXmlOptionMappingItem {
  std::string source_name;
  std::optional<std::int64_t> matched_id;
  std::optional<std::string> matched_label;
  bool create_new = false;
  bool rejected = false;
  std::vector<SaveXmlOptionValueMappingItem> values;
};

struct SaveXmlCatalogMappingsRequest {
  std::int64_t xml_source_id = 0;
  std::vector<SaveXmlCatalogMappingItem> categories;
  std::vector<SaveXmlCatalogMappingItem> brands;
  std::vector<SaveXmlOptionMappingItem> options;
};

void from_json(const nlohmann::json& in, SaveXmlCatalogMappingItem& item);
void from_json(const nlohmann::json& in, SaveXmlOptionValueMappingItem& item);
void from_json(const nlohmann::json& in, SaveXmlOptionMappingItem& item);
void from_json(const nlohmann::json& in, SaveXmlCatalogMappingsRequest& request);

// Replaces every catalog decision of the source with the request's, in one IMMEDIATE transaction
// that keeps all of it or nothing: the category and brand decisions (blank values skipped; a
// value given twice in one kind fails the save), the Trendyol category or brand mapping of each
// chosen local entry that the cached Trendyol catalog knows, the rejected option names, the local
// options and the new option values, and the category and brand links of the source's products
// whose text is a decision's value (trimmed, ASCII letter case ignored). Then answers a fresh
// analysis of the source with the summary; a failure of that analysis leaves the save stored.
// Refused in a profile that reads a main catalog.
XmlCatalogPreparation save_xml_catalog_mappings(const ProfileScope& profile,
                                                const SaveXmlCatalogMappingsRequest& request);

}  // namespace kalvento::core::feeds
