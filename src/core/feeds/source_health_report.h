#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "core/database/connection.h"

namespace kalvento::core::feeds {

struct XmlSourceHealthReportRequest {
  std::int64_t xml_source_id = 0;
};

void from_json(const nlohmann::json& in, XmlSourceHealthReportRequest& request);

// A feed category or brand text of the source's products without a Trendyol mapping, with the
// nearest local entry and what is missing: "local" while some of its products lack their local
// link (or the text is blank), "marketplace" when every one has it and only the Trendyol mapping
// of that local entry is missing.
struct XmlSourceHealthCatalogIssue {
  std::string source_value;  // "(boş)" for products without the text
  std::int64_t product_count = 0;
  std::optional<std::string> best_candidate;
  std::int64_t score = 0;
  std::string severity;
  std::string explanation;
  std::string action_label;
  std::string missing_link;
};

// One kind of problem of one product.
struct XmlSourceHealthProductIssue {
  std::int64_t product_id = 0;
  std::string product_name;
  std::optional<std::string> sku;
  std::optional<std::string> barcode;
  std::optional<std::string> category_path;
  std::optional<std::string> brand;
  std::string issue_type;  // category, brand, image, price or barcode
  std::string explanation;
  std::string action_label;
};

struct XmlSourceHealthReport {
  std::int64_t xml_source_id = 0;
  std::int64_t product_count = 0;
  std::int64_t variant_count = 0;
  std::int64_t category_ready_count = 0;
  std::int64_t category_missing_count = 0;
  std::int64_t brand_ready_count = 0;
  std::int64_t brand_missing_count = 0;
  std::int64_t catalog_ready_count = 0;
  std::int64_t catalog_pending_count = 0;
  std::int64_t image_missing_count = 0;
  std::int64_t price_missing_count = 0;
  std::int64_t stock_missing_count = 0;
  std::int64_t barcode_missing_count = 0;
  std::vector<XmlSourceHealthCatalogIssue> unmatched_categories;   // at most 30
  std::vector<XmlSourceHealthCatalogIssue> unmatched_brands;       // at most 30
  std::vector<XmlSourceHealthProductIssue> sample_product_issues;  // at most 20
};

void to_json(nlohmann::ordered_json& out, const XmlSourceHealthCatalogIssue& issue);
void to_json(nlohmann::ordered_json& out, const XmlSourceHealthProductIssue& issue);
void to_json(nlohmann::ordered_json& out, const XmlSourceHealthReport& report);

// How ready the products of one feed source are for the marketplaces: products and variants
// lacking a local category or brand link, an image, a positive price, a stock of 0 or more or a
// barcode; the most used category and brand texts without a Trendyol mapping; and the first
// products' problems. A fixed number of statements whatever the feed's size; writes nothing.
// An unknown source fails with the data layer's row-not-found text.
XmlSourceHealthReport get_xml_source_health_report(const database::PoolHandle& db,
                                                   std::int64_t source_id);

}  // namespace kalvento::core::feeds
