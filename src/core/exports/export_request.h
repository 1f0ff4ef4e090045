#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace kalvento::core::exports {

// The export screen's choices; the three texts arrive untrimmed.
struct ProductCsvExportRequest {
  std::optional<std::string> profile;
  std::optional<std::string> query;
  std::optional<std::string> status;
};

void from_json(const nlohmann::json& in, ProductCsvExportRequest& request);

// What narrows an export run: the trimmed search text and product status.
struct ProductCsvExportFilter {
  std::optional<std::string> query;
  std::optional<std::string> status;
};

ProductCsvExportFilter export_filter(const ProductCsvExportRequest& request);

struct ProductExportResult {
  std::string file_path;
  std::uint64_t exported_rows = 0;
};

void to_json(nlohmann::ordered_json& out, const ProductExportResult& result);

}  // namespace kalvento::core::exports
