#include "core/exports/export_rows.h"

#include <fmt/format.h>

#include <optional>
#include <string>

#include "core/database/sql_values.h"

namespace kalvento::core::exports {

std::string export_rows_sql(std::string_view columns_and_joins, std::string_view more_searched) {
  return fmt::format(R"({}
    WHERE (?1 IS NULL OR p.status = ?1)
      AND (?2 IS NULL OR p.name LIKE ?2 OR p.brand LIKE ?2 OR p.category_path LIKE ?2
           OR p.external_product_code LIKE ?2 OR p.group_code LIKE ?2 OR pv.sku LIKE ?2
           OR pv.barcode LIKE ?2 {})
    ORDER BY p.id ASC, pv.id ASC)",
                     columns_and_joins, more_searched);
}

void bind_export_filter(SQLite::Statement& statement, const ProductCsvExportFilter& filter) {
  database::bind_optional(statement, 1, filter.status);
  database::bind_optional(
      statement, 2,
      filter.query ? std::optional<std::string>("%" + *filter.query + "%") : std::nullopt);
}

}  // namespace kalvento::core::exports
