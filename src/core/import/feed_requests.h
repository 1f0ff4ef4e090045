/*
 * Declares the requests for analysing a feed URL and for simulating an import, from a saved source
 * or from a field template.
 */
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "core/import/field_mappings.h"

namespace kalvento::core::import {

struct AnalyzeXmlUrlRequest {
  std::string source_url;
};

struct SimulateXmlSourceRequest {
  std::int64_t xml_source_id = 0;
  std::optional<std::uint64_t> limit;
};

// A field template not saved yet, tried on a feed URL.
struct SimulateXmlTemplateRequest {
  std::string source_url;
  std::string product_node_path;
  // As sent: mapping_items_to_records trims them, checks their targets and drops repeated ones.
  std::vector<SaveFieldMappingItem> mappings;
  std::optional<std::uint64_t> limit;
};

// nlohmann::json finds these by argument-dependent look-up, so they must stay in the namespace of
// their request types.
void from_json(const nlohmann::json& in, AnalyzeXmlUrlRequest& request);
void from_json(const nlohmann::json& in, SimulateXmlSourceRequest& request);
void from_json(const nlohmann::json& in, SimulateXmlTemplateRequest& request);

}  // namespace kalvento::core::import
