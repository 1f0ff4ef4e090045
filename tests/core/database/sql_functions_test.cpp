#include "core/database/sql_functions.h"

#include <SQLiteCpp/Statement.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/database/connection.h"
#include "core/shared/search_text.h"
#include "support/temp_dir.h"

namespace kalvento::core::database {
namespace {

// search_match gives exactly what LIKE and GLOB give on each text, whatever the search: plain
// ASCII folded, Turkish letters by their case forms, the user's "%" and "_", letters beyond ASCII
// that LIKE does not fold, NULLs, a match in the second text only, and runs found only after a
// part of them was met ("aab" in "aaab", "ABD" in "abcabd").
TEST(SqlFunctionsTest, SearchMatchGivesWhatLikeAndGlobGive) {
  const kalvento::testing::TempDir dir;
  const PoolHandle pool = connection::connect(dir.path() / "db.sqlite");
  PooledConnection db = pool->acquire();
  const std::vector<std::optional<std::string>> texts = {"Kırmızı Tişört", "KIRMIZI TİŞÖRT",
                                                         "kirmizi tisort", "Deri Çanta",
                                                         "DERİ ÇANTA",     "Yün Atkı",
                                                         "PRD-000123",     "prd-000123",
                                                         "Ürün 4242",      "ürün 42420",
                                                         "%100 pamuk",     "a_b",
                                                         "Aaab Abcabd",    "",
                                                         std::nullopt};
  const std::vector<std::string> queries = {
      "tişört",    "TİŞÖRT",   "kırmızı",   "KIRMIZI", "kirmizi", "deri çanta", "y_n atkı",
      "Deri%anta", "prd-0001", "Ürün 4242", "%100",    "a_b",     "zzz-yok",    "ı",
      "i",         "%",        "_",         "aab",     "ABD",     "bab"};
  // Each call of search_match beside what LIKE and GLOB give for the same texts.
  const std::pair<const char*, const char*> calls[] = {
      {"SELECT search_match(?1, ?2, ?3)", "SELECT ?3 LIKE ?1 AND ?3 GLOB ?2"},
      {"SELECT search_match(?1, ?2, NULL, 'başka', ?3)",
       "SELECT ('başka' LIKE ?1 AND 'başka' GLOB ?2) OR (?3 LIKE ?1 AND ?3 GLOB ?2)"},
  };
  const auto run = [&db](const char* sql, const shared::SearchPatterns& patterns,
                         const std::optional<std::string>& text) {
    SQLite::Statement statement(*db, sql);
    statement.bind(1, patterns.like);
    statement.bind(2, patterns.glob);
    if (text) statement.bind(3, *text);
    statement.executeStep();
    return statement.getColumn(0).getInt() == 1;
  };
  for (const std::string& query : queries) {
    const shared::SearchPatterns patterns = shared::search_patterns(query);
    for (const std::optional<std::string>& text : texts) {
      for (const auto& [call, expected] : calls) {
        SCOPED_TRACE(query + " / " + text.value_or("NULL") + " / " + call);
        EXPECT_EQ(run(call, patterns, text), run(expected, patterns, text));
      }
    }
  }
}

}  // namespace
}  // namespace kalvento::core::database
