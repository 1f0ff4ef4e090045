#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace kalvento::core::publishing {

// What the readiness rules say of one product for one marketplace: "ready" with no message, or
// "blocked" with the message of every failed rule, in rule order.
struct ProductReadinessResult {
  std::int64_t product_id = 0;
  std::int64_t marketplace_id = 0;
  std::string status;
  std::vector<std::string> missing_fields;
  std::string checked_at;
};

inline constexpr const char* kReady = "ready";
inline constexpr const char* kBlocked = "blocked";

// Under the argument key `request` of check_product_readiness; other keys are ignored.
struct CheckProductReadinessRequest {
  std::int64_t product_id = 0;
  std::int64_t marketplace_id = 0;
};

// Under the argument key `request` of list_product_readiness, as received; the list clamps it.
struct ListProductReadinessRequest {
  std::int64_t marketplace_id = 0;
  std::optional<std::int64_t> xml_source_id;
  std::optional<std::int64_t> limit;
  std::optional<std::int64_t> item_limit;
  std::optional<std::int64_t> offset;
  std::optional<std::string> filter;
};

// One product of the list's page.
struct ProductReadinessListItem {
  std::int64_t product_id = 0;
  std::string name;
  std::optional<std::string> brand;
  std::optional<std::string> category_path;
  std::string status;
  std::int64_t variant_count = 0;
  std::int64_t image_count = 0;
  std::string readiness_status;
  std::vector<std::string> missing_fields;
};

// The counters cover every product evaluated; `filtered_count` and the page follow the filter.
struct ProductReadinessListResult {
  std::int64_t marketplace_id = 0;
  std::int64_t checked_count = 0;
  std::int64_t ready_count = 0;
  std::int64_t blocked_count = 0;
  std::int64_t missing_category_mapping_count = 0;
  std::int64_t missing_brand_mapping_count = 0;
  std::int64_t missing_attribute_mapping_count = 0;
  std::int64_t missing_image_count = 0;
  std::int64_t invalid_variant_count = 0;
  std::int64_t filtered_count = 0;
  std::int64_t offset = 0;
  std::int64_t item_limit = 0;
  std::string checked_at;
  std::vector<ProductReadinessListItem> items;
};

void from_json(const nlohmann::json& in, CheckProductReadinessRequest& request);
void from_json(const nlohmann::json& in, ListProductReadinessRequest& request);
void to_json(nlohmann::ordered_json& out, const ProductReadinessResult& result);
void to_json(nlohmann::ordered_json& out, const ProductReadinessListItem& item);
void to_json(nlohmann::ordered_json& out, const ProductReadinessListResult& result);

}  // namespace kalvento::core::publishing
