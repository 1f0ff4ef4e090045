/*
 * Fills the feed requests from JSON: required_field reads the values a request must have,
 * optional_field those it may leave out.
 */
#include "core/import/feed_requests.h"

#include "core/shared/json_fields.h"

namespace kalvento::core::import {

using shared::optional_field;
using shared::required_field;

void from_json(const nlohmann::json& in, AnalyzeXmlUrlRequest& request) {
  request.source_url = required_field<std::string>(in, "source_url");
}

void from_json(const nlohmann::json& in, SimulateXmlSourceRequest& request) {
  request.xml_source_id = required_field<std::int64_t>(in, "xml_source_id");
  request.limit = optional_field<std::uint64_t>(in, "limit");
}

void from_json(const nlohmann::json& in, SimulateXmlTemplateRequest& request) {
  request.source_url = required_field<std::string>(in, "source_url");
  request.product_node_path = required_field<std::string>(in, "product_node_path");
  // Each array element is converted by the from_json of SaveFieldMappingItem. Target names are not
  // checked here; mapping_items_to_records does that later.
  request.mappings = required_field<std::vector<SaveFieldMappingItem>>(in, "mappings");
  request.limit = optional_field<std::uint64_t>(in, "limit");
}

}  // namespace kalvento::core::import
