#pragma once

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/database/connection.h"
#include "core/exports/export_request.h"

namespace kalvento::core::exports {

// The lines handed over at a time: a layout picks the images of a whole chunk with one query.
inline constexpr std::size_t kExportChunkRows = 1000;

// A layout's row query: `columns_and_joins`, a SELECT over `products p` LEFT JOIN
// `product_variants pv` and whatever else the layout reads, then the filter every layout shares,
// ordered by product and variant id. The filter keeps the product's status ?1 and looks for the
// search pattern ?2 in the product's name, brand, category path and codes and in the variant's SKU
// and barcode, and in the columns of `more_searched` ("OR (<column> LIKE ?2 AND <column> GLOB ?3)"
// terms).
std::string export_rows_sql(std::string_view columns_and_joins,
                            std::string_view more_searched = {});

// Binds the filter to a layout's row query: ?1 the status, ?2 and ?3 the search's LIKE and GLOB
// patterns, each NULL when absent. They are the product list's (shared::search_patterns): the
// query anywhere, letter case ignored by Turkish rules, "%" and "_" in it acting as wildcards.
void bind_export_filter(SQLite::Statement& statement, const ProductCsvExportFilter& filter);

// Runs a layout's row query `sql` as one statement on one connection and hands its lines, read
// by `read_row`, to `on_chunk` in query order, in chunks of at most kExportChunkRows, together
// with the connection, on which the layout may look up more for a chunk. One statement reads one
// state of the catalog from the first line to the last, so no line is written twice or skipped,
// and it never reads a line again: the run costs one pass however long the catalog is, and its
// memory stays that of one chunk.
template <typename ReadRow, typename OnChunk>
void for_each_export_chunk(const database::PoolHandle& db, const ProductCsvExportFilter& filter,
                           const std::string& sql, ReadRow read_row, OnChunk on_chunk) {
  database::PooledConnection connection = db->acquire();
  SQLite::Statement statement(*connection, sql);
  bind_export_filter(statement, filter);
  std::vector<decltype(read_row(statement))> chunk;
  chunk.reserve(kExportChunkRows);
  while (statement.executeStep()) {
    chunk.push_back(read_row(statement));
    if (chunk.size() == kExportChunkRows) {
      on_chunk(*connection, chunk);
      chunk.clear();
    }
  }
  if (!chunk.empty()) on_chunk(*connection, chunk);
}

}  // namespace kalvento::core::exports
