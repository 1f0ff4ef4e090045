/*
 * Turns the export screen's JSON into a request, the request into the filter that a run uses, and
 * the run's result back into JSON.
 */
#include "core/exports/export_request.h"

#include "core/shared/json_fields.h"
#include "core/shared/search_text.h"
#include "core/shared/trim.h"

namespace kalvento::core::exports {

void from_json(const nlohmann::json& in, ProductCsvExportRequest& request) {
  request.profile = shared::optional_field<std::string>(in, "profile");
  request.query = shared::optional_field<std::string>(in, "query");
  request.status = shared::optional_field<std::string>(in, "status");
}

// Leaves the profile out, since the filter only narrows which lines are exported.
ProductCsvExportFilter export_filter(const ProductCsvExportRequest& request) {
  ProductCsvExportFilter filter{.query = shared::trimmed_non_empty(request.query),
                                .status = shared::trimmed_non_empty(request.status)};
  // The length check comes after trimming, so whitespace around the search text does not count
  // towards it.
  if (filter.query) shared::ensure_search_length(*filter.query);
  return filter;
}

void to_json(nlohmann::ordered_json& out, const ProductExportResult& result) {
  out = nlohmann::ordered_json{{"file_path", result.file_path},
                               {"exported_rows", result.exported_rows}};
}

}  // namespace kalvento::core::exports
