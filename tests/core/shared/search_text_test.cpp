#include "core/shared/search_text.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <gtest/gtest.h>

#include <string>

namespace kalvento::core::shared {
namespace {

// Whether a text passes both patterns of the search, as the list's SQL tests it.
bool found(std::string_view query, const std::string& text) {
  SQLite::Database db(":memory:");
  const SearchPatterns search = search_patterns(query);
  SQLite::Statement test(db, "SELECT ?1 LIKE ?2 AND ?1 GLOB ?3");
  test.bind(1, text);
  test.bind(2, search.like);
  test.bind(3, search.glob);
  test.executeStep();
  return test.getColumn(0).getInt() == 1;
}

TEST(SearchPatterns, IgnoreLetterCaseByTurkishRules) {
  const struct {
    std::string_view query;
    std::string text;
    bool found;
  } cases[] = {
      {"şapka", "Yazlık Şapka", true},
      {"ŞAPKA", "şapka", true},
      {"ışık", "IŞIK LAMBA", true},
      {"IŞIK", "ışıklı", true},
      {"isik", "IŞIK", false},  // "I" is the capital of "ı", not of "i"
      {"istanbul", "İSTANBUL", true},
      {"İSTANBUL", "istanbul", true},
      {"iphone", "IPHONE 15", true},  // ASCII letters still meet as in any text
      {"ÇÖĞÜ", "çöğü", true},
      {"cogu", "çöğü", false},
      {"deri%anta", "Deri Çanta", true},
      {"y_n", "Yün", true},
      {"deri*", "Deri Çanta", false},  // GLOB's own marks are plain characters
      {"[a]", "kod [a]", true},
      {"a?", "ab", false},
      {"KOD-7", "kod-7 seri", true},  // LIKE alone decides
      {"kod-7", "KOD-8", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.query) + " / " + c.text);
    EXPECT_EQ(found(c.query, c.text), c.found);
  }
}

}  // namespace
}  // namespace kalvento::core::shared
