/*
 * Runs for_each_export_chunk against a real SQLite table and checks which rows pass the filter, in
 * what order and in what chunk sizes. The row callback maps each line to its id, and the chunk
 * callback gathers ids and sizes for comparison.
 */
#include "core/exports/export_rows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "support/temp_dir.h"

namespace kalvento::core::exports {
namespace {

// Lines come in query order, in chunks of at most 1000; the status and the search's LIKE and GLOB
// patterns (the query's own wildcards kept) reach the query as ?1, ?2 and ?3.
TEST(ExportRowsTest, LinesComeInQueryOrderInChunksOfAThousand) {
  kalvento::testing::TempDir dir;
  const auto db = database::connection::connect(dir.path() / "rows.db");
  // Of the 2001 ids, the 1000 even ones are passive, and the 500 divisible by four are also named
  // x50y.
  db->acquire()->exec(R"(
    CREATE TABLE line (id INTEGER PRIMARY KEY, status TEXT, name TEXT);
    WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2001)
      INSERT INTO line SELECT i, CASE WHEN i % 2 = 0 THEN 'passive' ELSE 'active' END,
                              CASE WHEN i % 4 = 0 THEN 'x50y' ELSE 'x5z' END FROM n;)");
  constexpr const char* kSql = R"(
    SELECT id FROM line
    WHERE (?1 IS NULL OR status = ?1) AND (?2 IS NULL OR (name LIKE ?2 AND name GLOB ?3))
    ORDER BY id DESC)";
  // The search 50_ matches x50y, where y fills the underscore, and not x5z. A filter that matches
  // nothing gives no chunk at all, not an empty one.
  const struct {
    ProductCsvExportFilter filter;
    std::vector<std::size_t> chunks;
    std::int64_t first;
  } cases[] = {
      {{}, {1000, 1000, 1}, 2001},
      {{.status = "passive"}, {1000}, 2000},
      {{.query = "50_", .status = "passive"}, {500}, 2000},
      {{.query = "nothing"}, {}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.filter.status.value_or("-") + " " + c.filter.query.value_or("-"));
    std::vector<std::size_t> chunks;
    std::vector<std::int64_t> ids;
    for_each_export_chunk(
        db, c.filter, kSql,
        [](const SQLite::Statement& row) { return row.getColumn(0).getInt64(); },
        [&](SQLite::Database&, const std::vector<std::int64_t>& chunk) {
          chunks.push_back(chunk.size());
          ids.insert(ids.end(), chunk.begin(), chunk.end());
        });
    EXPECT_EQ(chunks, c.chunks);
    // front() on an empty vector is undefined, so the case without matches stops here.
    if (ids.empty()) continue;
    EXPECT_EQ(ids.front(), c.first);
    EXPECT_TRUE(std::is_sorted(ids.rbegin(), ids.rend()));
  }
}

}  // namespace
}  // namespace kalvento::core::exports
