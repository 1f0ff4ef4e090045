#pragma once

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/database/connection.h"
#include "core/exports/export_request.h"

namespace kalvento::core::exports {

// The parameters of one page of a layout's row query. Every layout's SQL uses ?1 for the status,
// ?2 for the search pattern (in its IS NULL test and in each of its LIKE terms), ?3 for the page
// size and ?4 for the offset.
struct ExportPage {
  std::optional<std::string> status;
  std::optional<std::string> pattern;
  std::int64_t limit = 0;
  std::int64_t offset = 0;
};

void bind_export_page(SQLite::Statement& statement, const ExportPage& page);

constexpr std::int64_t kExportPageSize = 1000;

// Runs `fetch_rows` page after page, each on a connection of its own taken from the pool, and
// hands every row to `on_row` in query order; stops after the first empty page. The search text
// is used as a LIKE pattern as typed, so "%" and "_" in it act as wildcards.
template <typename FetchRows, typename OnRow>
void for_each_export_row(const database::PoolHandle& db, const ProductCsvExportFilter& filter,
                         FetchRows fetch_rows, OnRow on_row) {
  ExportPage page{.status = filter.status,
                  .pattern = filter.query ? std::optional<std::string>("%" + *filter.query + "%")
                                          : std::nullopt,
                  .limit = kExportPageSize,
                  .offset = 0};
  while (true) {
    const auto rows = [&] {
      auto connection = db->acquire();
      return fetch_rows(*connection, page);
    }();
    if (rows.empty()) return;
    for (const auto& row : rows) on_row(row);
    page.offset += kExportPageSize;
  }
}

}  // namespace kalvento::core::exports
