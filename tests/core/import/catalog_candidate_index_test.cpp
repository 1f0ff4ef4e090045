/*
 * Checks that an index over catalog candidates answers exactly as scoring the candidates one by
 * one does. A generated list feeds both sides: scored_best and scored_suggestions give the
 * expected answers, and two indexes, one built whole and one grown through append, must match them
 * under both rule sets. Ids rise with list order, so comparing ids also catches a tie settled in
 * favour of another row. A second test covers the empty list and the first append to it.
 */
#include "core/import/catalog_candidate_index.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/catalog_scoring.h"

namespace kalvento::core::import {
namespace {

using kalvento::testing::scored_best;
using kalvento::testing::scored_suggestions;

// Joins the suggestions' JSON in order, so one string comparison covers their fields, order and
// number.
std::string described(const std::vector<XmlCatalogSuggestion>& suggestions) {
  std::string text;
  for (const auto& s : suggestions) text += to_json(s).dump();
  return text;
}

// A dictionary of many entries that meet the rules in every way: shared words, one text inside
// another (inside a word too), Turkish letters and word fixes, separators, category paths with
// equal leaves, the same label twice.
std::vector<CatalogCandidateRow> many_entries() {
  const std::vector<std::string> words = {
      "Yıldız", "Yildizlar", "Ev",    "Mutfak", "Tencere", "Kadın",    "Elbise",  "Abiye",
      "Erkek",  "Gömlek",    "Siyah", "Beyaz",  "Şort",    "Takımı",   "Fantazi", "Sütyen",
      "a",      "ab",        "Mavi",  "Jean",   "Spor",    "Ayakkabı", "Sneaker", "Tekstil",
      "ıl",     "LC",        "Işık",  "Çanta",  "Sırt",    "»",        "X-Ray",   "ve"};
  const std::vector<std::string> joins = {" ", " > ", " & ", "/", " | ", "-", "", " » "};
  std::vector<CatalogCandidateRow> rows;
  std::int64_t id = 0;
  for (std::size_t i = 0; i < words.size(); ++i) {
    rows.push_back({++id, words[i]});
    for (std::size_t j = 0; j < words.size(); j += 3) {
      // The sum i + j rotates the separators. The empty one fuses two words: i = 0, j = 6 gives
      // "YıldızElbise".
      const std::string& join = joins[(i + j) % joins.size()];
      rows.push_back({++id, words[i] + join + words[j]});
      // Some pairs also get a longer path: i = 1, j = 9 gives "Gömlek > Yildizlar & Siyah".
      if ((i + j) % 5 == 0) {
        rows.push_back({++id, words[j] + " > " + words[i] + join + words[(i + j) % words.size()]});
      }
    }
  }
  rows.push_back({++id, "Elbise"});
  rows.push_back({++id, "elbise"});
  rows.push_back({++id, ">>"});
  rows.push_back({++id, "Sortlu Takım"});
  return rows;
}

// The first three values hold no word at all, and fragments such as "ldızl" begin inside a word,
// so an index that looked up whole words only would miss their matches.
const char* const kValues[] = {
    "",
    ">>",
    " / ",
    "a",
    "ab",
    "b",
    "Yildiz",
    "YILDIZ",
    "ıldı",
    "ldızl",
    "Yıldız Tekstil",
    "Elbise",
    "elbise",
    "Kadın Elbise",
    "Kadın > Elbise",
    "Giyim > Elbise",
    "Abiye Elbise Siyah",
    "Erkek | Gömlek",
    "Gömlek",
    "Siyah & Beyaz",
    "siyah ve beyaz",
    "Şort Takımı",
    "Fantazi Sütyen Takımları",
    "Ev > Mutfak > Tencere",
    "Mutfak",
    "LC",
    "lc waikiki",
    "Sırt Çanta",
    "rt Ça",
    "Işık » Mavi",
    "X Ray",
    "ray",
    "Mavi Jean Lacivert",
    "Bilinmeyen",
    "Spor Ayakkabı > Sneaker",
    "ve",
};

TEST(CatalogCandidateIndex, AnswersAsScoringEveryCandidate) {
  const std::vector<CatalogCandidateRow> rows = many_entries();
  // Guards the size of the generated list, and with it the begin() + 150 split below.
  ASSERT_GT(rows.size(), 400u);
  for (const MatchRules rules : {MatchRules::Name, MatchRules::Category}) {
    CatalogCandidateIndex index(rows, rules);
    // Half of the list given at once, the rest appended as a run adds new entries.
    CatalogCandidateIndex grown({rows.begin(), rows.begin() + 150}, rules);
    for (auto row = rows.begin() + 150; row != rows.end(); ++row) grown.append(*row);
    for (const char* value : kValues) {
      const CatalogMatch expected = *scored_best(value, rows, rules);
      const std::string expected_suggestions = described(scored_suggestions(value, rows, rules));
      for (CatalogCandidateIndex* candidates : {&index, &grown}) {
        const auto best = candidates->best_match(value);
        ASSERT_TRUE(best) << value;
        EXPECT_EQ(best->id, expected.id) << value;
        EXPECT_EQ(best->score, expected.score) << value;
        EXPECT_EQ(described(candidates->suggestions(value)), expected_suggestions) << value;
      }
    }
  }
}

TEST(CatalogCandidateIndex, AnEmptyListHasNoBestMatch) {
  CatalogCandidateIndex empty({}, MatchRules::Name);
  EXPECT_EQ(empty.best_match("Elbise"), std::nullopt);
  EXPECT_TRUE(empty.suggestions("Elbise").empty());
  empty.append({7, "Elbise"});
  // A lone candidate is returned even at score 0, so having a best match does not mean that
  // anything matched.
  EXPECT_EQ(empty.best_match("Kazak")->id, 7) << "whatever its score";
  EXPECT_EQ(empty.best_match("Kazak")->score, 0);
}

}  // namespace
}  // namespace kalvento::core::import
