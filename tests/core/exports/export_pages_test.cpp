/*
 * Gives for_each_export_row a fetch callback that makes up rows instead of querying, so paging is
 * checked apart from any SQL. The callback records each offset and returns as many rows as a table
 * of the given total would still hold from there, while the row callback counts what arrives.
 */
#include "core/exports/export_pages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "support/temp_dir.h"

namespace kalvento::core::exports {
namespace {

// Pages walk forward by 1000 until one comes back empty, so every run ends with an empty page.
TEST(ExportPagesTest, PagesAdvanceByAThousandUntilAnEmptyPage) {
  kalvento::testing::TempDir dir;
  const auto db = database::connection::connect(dir.path() / "pages.db");
  for (const int total : {0, 999, 1000, 1001}) {
    SCOPED_TRACE(total);
    std::vector<std::int64_t> offsets;
    int seen = 0;
    for_each_export_row(
        db, {.query = "50%_", .status = "passive"},
        [&](SQLite::Database&, const ExportPage& page) {
          EXPECT_EQ(page.limit, 1000);
          EXPECT_EQ(page.pattern, "%50%_%");
          EXPECT_EQ(page.status, "passive");
          offsets.push_back(page.offset);
          const auto count = std::clamp<std::int64_t>(total - page.offset, 0, page.limit);
          return std::vector<int>(count, 1);
        },
        [&](int) { ++seen; });
    EXPECT_EQ(seen, total);
    // A total of 1000 takes two fetches, at 0 and 1000, the second one empty; 1001 takes three,
    // the last at 2000.
    EXPECT_EQ(offsets.size(), static_cast<std::size_t>(total / 1000 + (total % 1000 ? 2 : 1)));
    EXPECT_EQ(offsets.back(), static_cast<std::int64_t>(offsets.size() - 1) * 1000);
  }
}

}  // namespace
}  // namespace kalvento::core::exports
