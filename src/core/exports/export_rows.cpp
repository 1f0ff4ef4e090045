#include "core/exports/export_rows.h"

#include <optional>
#include <string>

#include "core/database/sql_values.h"

namespace kalvento::core::exports {

void bind_export_filter(SQLite::Statement& statement, const ProductCsvExportFilter& filter) {
  database::bind_optional(statement, 1, filter.status);
  database::bind_optional(
      statement, 2,
      filter.query ? std::optional<std::string>("%" + *filter.query + "%") : std::nullopt);
}

}  // namespace kalvento::core::exports
