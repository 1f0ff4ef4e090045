#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "core/import/catalog_matching.h"

namespace kalvento::core::feeds {

// What the catalog matching step shows and edits: each distinct category path, brand and option
// of a feed with its proposed local target, its score, its best suggestions and whether the
// source holds a decision for it.

// One category path, brand or option value of the feed.
struct XmlCatalogMatchItem {
  std::string source_value;  // trimmed, case and inner spacing kept
  std::int64_t product_count = 0;
  std::optional<std::int64_t> matched_id;
  std::optional<std::string> matched_label;
  std::int64_t score = 0;  // the best suggestion's, 0 without one
  bool will_create_new = false;
  bool is_saved = false;
  std::vector<import::XmlCatalogSuggestion> suggestions;
};

// One option name of the feed with its values.
struct XmlOptionMatchItem {
  std::string source_name;
  std::int64_t usage_count = 0;
  std::optional<std::int64_t> matched_id;
  std::optional<std::string> matched_label;
  std::int64_t score = 0;
  bool will_create_new = false;
  bool is_saved = false;  // proposed, or rejected for the source
  bool rejected = false;
  std::vector<import::XmlCatalogSuggestion> suggestions;
  std::vector<XmlCatalogMatchItem> values;
};

// What a save stored and how many products it relinked.
struct XmlCatalogApplySummary {
  std::int64_t category_products_updated = 0;
  std::int64_t brand_products_updated = 0;
  std::int64_t total_products_updated = 0;
  std::int64_t categories_saved = 0;
  std::int64_t brands_saved = 0;
  std::int64_t options_saved = 0;
};

struct XmlCatalogPreparation {
  std::vector<XmlCatalogMatchItem> categories;
  std::vector<XmlCatalogMatchItem> brands;
  std::vector<XmlOptionMatchItem> options;
  std::optional<XmlCatalogApplySummary> apply_summary;  // set by a save only
};

void to_json(nlohmann::ordered_json& out, const XmlCatalogMatchItem& item);
void to_json(nlohmann::ordered_json& out, const XmlOptionMatchItem& item);
void to_json(nlohmann::ordered_json& out, const XmlCatalogApplySummary& summary);
void to_json(nlohmann::ordered_json& out, const XmlCatalogPreparation& preparation);

}  // namespace kalvento::core::feeds
