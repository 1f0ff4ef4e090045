/*
 * Builds the row query that the layouts share and binds a filter to it. The numbering ?1 to ?3
 * ties both functions together, so a change to one needs the same change in the other.
 */
#include "core/exports/export_rows.h"

#include <fmt/format.h>

#include <optional>
#include <string>

#include "core/database/sql_values.h"
#include "core/shared/search_text.h"

namespace kalvento::core::exports {

// A column counts as a hit only when it matches both the LIKE and the GLOB pattern.
// `more_searched` lands inside the same OR group, so each term must begin with OR.
std::string export_rows_sql(std::string_view columns_and_joins, std::string_view more_searched) {
  return fmt::format(R"({}
    WHERE (?1 IS NULL OR p.status = ?1)
      AND (?2 IS NULL OR (p.name LIKE ?2 AND p.name GLOB ?3)
           OR (p.brand LIKE ?2 AND p.brand GLOB ?3)
           OR (p.category_path LIKE ?2 AND p.category_path GLOB ?3)
           OR (p.external_product_code LIKE ?2 AND p.external_product_code GLOB ?3)
           OR (p.group_code LIKE ?2 AND p.group_code GLOB ?3)
           OR (pv.sku LIKE ?2 AND pv.sku GLOB ?3) OR (pv.barcode LIKE ?2 AND pv.barcode GLOB ?3)
           {})
    ORDER BY p.id ASC, pv.id ASC)",
                     columns_and_joins, more_searched);
}

void bind_export_filter(SQLite::Statement& statement, const ProductCsvExportFilter& filter) {
  database::bind_optional(statement, 1, filter.status);
  // A NULL ?2 makes the whole search group true, so the NULL in ?3 is never decisive.
  if (!filter.query) {
    statement.bind(2);
    statement.bind(3);
    return;
  }
  const shared::SearchPatterns search = shared::search_patterns(*filter.query);
  statement.bind(2, search.like);
  statement.bind(3, search.glob);
}

}  // namespace kalvento::core::exports
