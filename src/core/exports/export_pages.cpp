/*
 * Fills the four numbered parameters of a paged row query from an ExportPage; the positions must
 * match the SQL's own numbering.
 */
#include "core/exports/export_pages.h"

#include "core/database/sql_values.h"

namespace kalvento::core::exports {

void bind_export_page(SQLite::Statement& statement, const ExportPage& page) {
  database::bind_optional(statement, 1, page.status);
  database::bind_optional(statement, 2, page.pattern);
  statement.bind(3, page.limit);
  statement.bind(4, page.offset);
}

}  // namespace kalvento::core::exports
