/*
 * Turns readiness requests from JSON arguments into structs and readiness results back into JSON.
 * Reading uses plain nlohmann::json, where key order does not matter, while writing uses
 * ordered_json, so the keys come out in the order listed here. The library finds these overloads
 * by argument type, which is why they sit in the namespace of the structs they convert.
 */
#include "core/publishing/readiness_records.h"

#include "core/shared/json_fields.h"

namespace kalvento::core::publishing {

using nlohmann::ordered_json;
using shared::optional_field;
using shared::optional_json;
using shared::required_field;

// Neither id has a default to fall back on, so both are read as required fields.
void from_json(const nlohmann::json& in, CheckProductReadinessRequest& request) {
  request.product_id = required_field<std::int64_t>(in, "product_id");
  request.marketplace_id = required_field<std::int64_t>(in, "marketplace_id");
}

// Only the marketplace is required. Numbers are passed on unchecked: a limit of -5 arrives in the
// request as -5.
void from_json(const nlohmann::json& in, ListProductReadinessRequest& request) {
  request.marketplace_id = required_field<std::int64_t>(in, "marketplace_id");
  request.xml_source_id = optional_field<std::int64_t>(in, "xml_source_id");
  request.limit = optional_field<std::int64_t>(in, "limit");
  request.item_limit = optional_field<std::int64_t>(in, "item_limit");
  request.offset = optional_field<std::int64_t>(in, "offset");
  request.filter = optional_field<std::string>(in, "filter");
}

// A ready product has no messages, and its missing_fields is written as an empty array, not as
// null.
void to_json(ordered_json& out, const ProductReadinessResult& result) {
  out = ordered_json{{"product_id", result.product_id},
                     {"marketplace_id", result.marketplace_id},
                     {"status", result.status},
                     {"missing_fields", result.missing_fields},
                     {"checked_at", result.checked_at}};
}

// Two statuses go out side by side: status is the item's own field, and readiness_status holds the
// outcome of the rules.
void to_json(ordered_json& out, const ProductReadinessListItem& item) {
  out = ordered_json{{"product_id", item.product_id},
                     {"name", item.name},
                     {"brand", optional_json(item.brand)},
                     {"category_path", optional_json(item.category_path)},
                     {"status", item.status},
                     {"variant_count", item.variant_count},
                     {"image_count", item.image_count},
                     {"readiness_status", item.readiness_status},
                     {"missing_fields", item.missing_fields}};
}

// Each entry of items is converted by the list item overload above.
void to_json(ordered_json& out, const ProductReadinessListResult& result) {
  out = ordered_json{{"marketplace_id", result.marketplace_id},
                     {"checked_count", result.checked_count},
                     {"ready_count", result.ready_count},
                     {"blocked_count", result.blocked_count},
                     {"missing_category_mapping_count", result.missing_category_mapping_count},
                     {"missing_brand_mapping_count", result.missing_brand_mapping_count},
                     {"missing_attribute_mapping_count", result.missing_attribute_mapping_count},
                     {"missing_image_count", result.missing_image_count},
                     {"invalid_variant_count", result.invalid_variant_count},
                     {"filtered_count", result.filtered_count},
                     {"offset", result.offset},
                     {"item_limit", result.item_limit},
                     {"checked_at", result.checked_at},
                     {"items", result.items}};
}

}  // namespace kalvento::core::publishing
