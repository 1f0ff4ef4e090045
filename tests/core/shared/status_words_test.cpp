/*
 * Runs each status through two forms of the same translation, status_word in C++ and the SQL
 * expression from status_word_sql, and expects the same word from both. A word added to one form
 * alone therefore fails here once it has a row in the table.
 */
#include "core/shared/status_words.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace kalvento::core::shared {
namespace {

// The word the SQL form gives for a stored value (none for NULL).
std::optional<std::string> sql_word(const std::optional<std::string>& status) {
  SQLite::Database db(":memory:");
  // The subquery names the bound value s, so the expression can refer to it as a column, however
  // often it needs to.
  SQLite::Statement query(db, "SELECT " + status_word_sql("s") + " FROM (SELECT ?1 AS s)");
  // A parameter left unbound is NULL in SQLite, which is how a missing status is passed.
  if (status) query.bind(1, *status);
  query.executeStep();
  // Tested before the text is read, so that NULL stays distinct from the empty status, which has
  // its own row below.
  if (query.getColumn(0).isNull()) return std::nullopt;
  return query.getColumn(0).getString();
}

TEST(StatusWords, NameKnownStatusesInTurkishAndLeaveOthersAsTheyCame) {
  const struct {
    std::string status;
    std::string word;
  } cases[] = {
      {"success", "başarılı"},
      {"failed", "hatalı"},
      {"pending", "bekliyor"},
      {"submitted", "gönderildi"},
      {"COMPLETED", "tamamlandı"},
      {"IN_PROGRESS", "işleniyor"},
      {"Processing", "işleniyor"},
      {"COMPLETED_WITH_ERRORS", "hatalarla tamamlandı"},
      {"Created", "oluşturuldu"},
      {"PARTIAL_OK", "PARTIAL_OK"},
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.status);
    EXPECT_EQ(status_word(c.status), c.word);
    EXPECT_EQ(sql_word(c.status), c.word);
  }
  EXPECT_EQ(sql_word(std::nullopt), std::nullopt);
}

}  // namespace
}  // namespace kalvento::core::shared
