/*
 * Pins down how catalog texts are normalised, scored against each other and ranked. Values and
 * labels are first reduced to a comparable form, then scored from 0 to 100 under name or category
 * rules, and the candidates are ranked by that score. best_catalog_match returns one candidate
 * even when nothing fits, while catalog_suggestions leaves out those that share nothing. The two
 * settle equal scores differently, so the first suggestion need not be the best match.
 */
#include "core/import/catalog_matching.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/catalog/dictionary_text.h"

namespace kalvento::core::import {
namespace {

TEST(CatalogMatching, NormalisesValuesForComparison) {
  // Case, Turkish letters and some word forms are folded, "&" becomes "ve", and slashes, ">", "_"
  // and hyphens turn into single spaces. "|" and "»" stay in the text here, although the path
  // functions below split on them.
  const std::pair<const char*, const char*> cases[] = {
      {"Fantazi Sütyen Takımları", "fantezi sutyen takim"},
      {"Sortlu Takım", "sort takim"},
      {"Şort Takımı", "sort takim"},
      {"Siyah & Beyaz", "siyah ve beyaz"},
      {"siyah ve beyaz", "siyah ve beyaz"},
      {"Kadın/Elbise", "kadin elbise"},
      {"Kadın > Elbise", "kadin elbise"},
      {"  KADIN_GİYİM -- Üst  ", "kadin giyim ust"},
      {"a|b, (c). »", "a|b, (c). »"},
      {">>", ""},
  };
  for (const auto& [text, normalised] : cases) {
    EXPECT_EQ(catalog::normalize_catalog_match_value(text), normalised) << text;
  }
  // "&" joins words within a level instead of splitting it, so the whole of "Tencere & Tava" is
  // the leaf.
  EXPECT_EQ(category_leaf_normalized("Ev » Mutfak | Tencere & Tava"), "tencere ve tava");
  EXPECT_EQ(category_leaf_normalized(" / "), "");
  // Levels are trimmed and blank ones dropped, so trailing separators add no empty level.
  EXPECT_THAT(split_category_path(" Giyim » Kadın / Elbise | | "),
              ::testing::ElementsAre("Giyim", "Kadın", "Elbise"));
}

TEST(CatalogMatching, ScoresNamesAndCategories) {
  // Partial scores follow shared words over distinct words: "Mavi Jean" and "Lacivert Jean" share
  // 1 of 3, giving 33. The category cap shows in "Giyim > Gömlek" against "Giyim > Erkek >
  // Gömlek": 2 of 3 would be 67 but scores 60. A text that normalises to nothing scores 0 on
  // either side.
  const struct {
    const char* value;
    const char* label;
    MatchRules rules;
    std::int64_t score;
  } cases[] = {
      {"Kadın Elbise", "Elbise", MatchRules::Name, 76},
      {"Yıldız Tekstil", "Yildiz", MatchRules::Name, 76},
      {"Yildiz", "YILDIZ", MatchRules::Name, 100},
      {"Yildiz", "Yildizlar", MatchRules::Name, 76},
      {"Mavi Jean", "Lacivert Jean", MatchRules::Name, 33},
      {"Ev > Mutfak > Tencere", "Mutfak", MatchRules::Name, 76},
      // Only the same whole path is certain, however its levels are written.
      {"Giyim/Erkek/Gömlek", "Giyim > Erkek > Gömlek", MatchRules::Category, 100},
      {"Giyim | Erkek | Gömlek", "Giyim > Erkek > Gömlek", MatchRules::Category, 100},
      {"Giyim » Erkek » Gömlek", "Giyim > Erkek > Gömlek", MatchRules::Category, 100},
      {"Giyim|Erkek»Gömlek", "giyim > erkek > gömlek", MatchRules::Category, 100},
      {"Ev - Yaşam > Mutfak", "Ev > Yaşam > Mutfak", MatchRules::Category, 100},
      // The same last level under other upper levels is another category: it scores what the
      // whole paths share, at most 60.
      {"Kadın > Elbise", "Giyim > Elbise", MatchRules::Category, 33},
      {"Giyim/Erkek/Gömlek", "Ayakkabı > Erkek > Gömlek", MatchRules::Category, 50},
      {"Giyim | Erkek | Gömlek", "Ayakkabı > Erkek > Gömlek", MatchRules::Category, 50},
      {"Giyim » Erkek » Gömlek", "Ayakkabı > Erkek > Gömlek", MatchRules::Category, 50},
      {"Giyim > Kadın > Gömlek", "Giyim > Erkek > Gömlek", MatchRules::Category, 50},
      {"Kozmetik > Çocuk > Bot", "Ayakkabı > Çocuk > Bot", MatchRules::Category, 50},
      {"Ayakkabı/Çocuk/Bot", "Ayakkabı > Erkek > Bot", MatchRules::Category, 50},
      {"Ev & Yaşam > Kadın > Gömlek", "Giyim > Erkek > Gömlek", MatchRules::Category, 14},
      {"Giyim > Gömlek", "Giyim > Erkek > Gömlek", MatchRules::Category, 60},
      // A side that names only its last level leaves the branch open: uncertain, still offered.
      {"Gömlek", "Giyim > Erkek > Gömlek", MatchRules::Category, 80},
      {"Erkek | Gömlek", "Gömlek", MatchRules::Category, 80},
      {"Gömlek", "Gömlek", MatchRules::Category, 100},
      {"Elbise", "Abiye Elbise", MatchRules::Category, 60},
      {"Giyim > Kadın", "Giyim > Erkek", MatchRules::Category, 33},
      {"Ayakkabı > Spor Ayakkabı", "Ayakkabı > Sneaker", MatchRules::Category, 33},
      {"Erkek | Gömlek", "Gömlek", MatchRules::Name, 86},
      {"", "Elbise", MatchRules::Name, 0},
      {">>", "Elbise", MatchRules::Category, 0},
      {"Elbise", ">>", MatchRules::Category, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(catalog_match_score(c.value, c.label, c.rules), c.score)
        << c.value << " / " << c.label;
    // Swapping value and label must not change the score, including where only one side is a bare
    // last level.
    EXPECT_EQ(catalog_match_score(c.label, c.value, c.rules), c.score) << "symmetric";
  }
  // One shared word out of the four distinct ones a, b, c and x gives 25.
  EXPECT_EQ(token_overlap_score("a b c", "a x"), 25);
  // Repeated words count once: {a, b} against {a, b, c} shares 2 of 3, and 66.7 rounds up to 67.
  EXPECT_EQ(token_overlap_score("a a b", "a b c"), 67);
  EXPECT_EQ(token_overlap_score("", "a"), 0);
}

TEST(CatalogMatching, BestMatchAndSuggestions) {
  const std::vector<CatalogCandidateRow> candidates = {
      {1, "Zeytin"}, {2, "Elbise"}, {3, "Ayakkabı"}, {4, "Abiye Elbise"}, {5, "elbise"}};
  const auto best = best_catalog_match("Elbise", candidates, MatchRules::Name);
  ASSERT_TRUE(best);
  // Ids 2 and 5 both score 100 because case is folded, so list position decides.
  EXPECT_EQ(best->id, 5) << "a later candidate wins a tie";
  EXPECT_EQ(best->score, 100);
  EXPECT_EQ(best_catalog_match("x", {}, MatchRules::Name), std::nullopt);
  // Only an empty list yields nullopt. With candidates present the caller must look at the score,
  // which can be 0.
  EXPECT_EQ(best_catalog_match("Çorap", {{9, "Şapka"}}, MatchRules::Name)->score, 0);

  const auto suggestions = catalog_suggestions("Elbise", candidates, MatchRules::Name);
  // "Zeytin" and "Ayakkabı" share no word with the value and are dropped, leaving three of the
  // five.
  ASSERT_EQ(suggestions.size(), 3u);
  // The uppercase "E" sorts before "e" in bytes, so the tie that best_catalog_match gives to id 5
  // puts the other label first here.
  EXPECT_EQ(suggestions[0].label, "Elbise") << "equal scores by label, byte order";
  EXPECT_EQ(suggestions[1].label, "elbise");
  EXPECT_EQ(suggestions[2].id, 4);
  EXPECT_EQ(to_json(suggestions[2]).dump(), R"({"id":4,"label":"Abiye Elbise","score":76})");
  EXPECT_EQ(catalog_suggestions("Zeytin Yağı", candidates, MatchRules::Name).size(), 1u);
}

TEST(CatalogMatching, OnlyTheWholePathPicksACategoryWhateverItsSeparators) {
  // Label order and list order each favour one branch in turn; only the whole path may decide.
  const std::vector<CatalogCandidateRow> orders[] = {
      {{2, "Giyim > Erkek > Gömlek"}, {1, "Ayakkabı > Erkek > Gömlek"}},
      {{1, "Ayakkabı > Erkek > Gömlek"}, {2, "Giyim > Erkek > Gömlek"}},
  };
  for (const auto& categories : orders) {
    for (const char* value :
         {"Giyim/Erkek/Gömlek", "Giyim | Erkek | Gömlek", "Giyim » Erkek » Gömlek"}) {
      const auto suggestions = catalog_suggestions(value, categories, MatchRules::Category);
      ASSERT_EQ(suggestions.size(), 2u) << value;
      EXPECT_EQ(suggestions[0].id, 2) << value;
      EXPECT_EQ(suggestions[0].score, 100) << value;
      // Erkek and Gömlek are shared out of four distinct words, hence 50.
      EXPECT_EQ(suggestions[1].score, 50) << "the same leaf elsewhere is offered below certainty";
      // Were equal leaves enough for a tie, the later row would win and the first order would
      // return id 1.
      const auto best = best_catalog_match(value, categories, MatchRules::Category);
      ASSERT_TRUE(best);
      EXPECT_EQ(best->id, 2) << value;
    }
  }
}

TEST(CatalogMatching, ALastLevelAloneIsOfferedUncertainUnderEveryBranch) {
  const std::vector<CatalogCandidateRow> categories = {
      {1, "Giyim > Erkek > Gömlek"}, {2, "Giyim > Kadın > Gömlek"}, {3, "Ayakkabı > Çocuk > Bot"}};
  const auto suggestions = catalog_suggestions("Gömlek", categories, MatchRules::Category);
  // The third category has no word in common with "Gömlek", so it is not offered.
  ASSERT_EQ(suggestions.size(), 2u);
  // Both scores are 80, so label order decides: "Giyim > Erkek" comes before "Giyim > Kadın".
  EXPECT_EQ(suggestions[0].id, 1);
  EXPECT_EQ(suggestions[0].score, 80);
  EXPECT_EQ(suggestions[1].id, 2);
  EXPECT_EQ(suggestions[1].score, 80);
  // The best match stays at 80 too, which lets a caller tell an open branch from a certain 100.
  EXPECT_EQ(best_catalog_match("Gömlek", categories, MatchRules::Category)->score, 80);
}

}  // namespace
}  // namespace kalvento::core::import
