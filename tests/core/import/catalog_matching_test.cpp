#include "core/import/catalog_matching.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace kalvento::core::import {
namespace {

TEST(CatalogMatching, NormalisesValuesForComparison) {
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
    EXPECT_EQ(normalize_catalog_match_value(text), normalised) << text;
  }
  EXPECT_EQ(category_leaf_normalized("Ev » Mutfak | Tencere & Tava"), "tencere ve tava");
  EXPECT_EQ(category_leaf_normalized(" / "), "");
  EXPECT_THAT(split_category_path(" Giyim » Kadın / Elbise | | "),
              ::testing::ElementsAre("Giyim", "Kadın", "Elbise"));
}

TEST(CatalogMatching, ScoresNamesAndCategories) {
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
      {"Kadın > Elbise", "Giyim > Elbise", MatchRules::Category, 95},
      {"Giyim/Erkek/Gömlek", "Giyim > Erkek > Gömlek", MatchRules::Category, 100},
      {"Giyim/Erkek/Gömlek", "Ayakkabı > Erkek > Gömlek", MatchRules::Category, 95},
      {"Ayakkabı/Çocuk/Bot", "Ayakkabı > Erkek > Bot", MatchRules::Category, 95},
      {"Elbise", "Abiye Elbise", MatchRules::Category, 60},
      {"Giyim > Kadın", "Giyim > Erkek", MatchRules::Category, 33},
      {"Ayakkabı > Spor Ayakkabı", "Ayakkabı > Sneaker", MatchRules::Category, 33},
      {"Erkek | Gömlek", "Gömlek", MatchRules::Category, 95},
      {"Erkek | Gömlek", "Gömlek", MatchRules::Name, 86},
      {"", "Elbise", MatchRules::Name, 0},
      {">>", "Elbise", MatchRules::Category, 0},
      {"Elbise", ">>", MatchRules::Category, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(catalog_match_score(c.value, c.label, c.rules), c.score)
        << c.value << " / " << c.label;
    EXPECT_EQ(catalog_match_score(c.label, c.value, c.rules), c.score) << "symmetric";
  }
  EXPECT_EQ(token_overlap_score("a b c", "a x"), 25);
  EXPECT_EQ(token_overlap_score("a a b", "a b c"), 67);
  EXPECT_EQ(token_overlap_score("", "a"), 0);
}

TEST(CatalogMatching, BestMatchAndSuggestions) {
  const std::vector<CatalogCandidateRow> candidates = {
      {1, "Zeytin"}, {2, "Elbise"}, {3, "Ayakkabı"}, {4, "Abiye Elbise"}, {5, "elbise"}};
  const auto best = best_catalog_match("Elbise", candidates, MatchRules::Name);
  ASSERT_TRUE(best);
  EXPECT_EQ(best->id, 5) << "a later candidate wins a tie";
  EXPECT_EQ(best->score, 100);
  EXPECT_EQ(best_catalog_match("x", {}, MatchRules::Name), std::nullopt);
  EXPECT_EQ(best_catalog_match("Çorap", {{9, "Şapka"}}, MatchRules::Name)->score, 0);

  const auto suggestions = catalog_suggestions("Elbise", candidates, MatchRules::Name);
  ASSERT_EQ(suggestions.size(), 3u);
  EXPECT_EQ(suggestions[0].label, "Elbise") << "equal scores by label, byte order";
  EXPECT_EQ(suggestions[1].label, "elbise");
  EXPECT_EQ(suggestions[2].id, 4);
  EXPECT_EQ(to_json(suggestions[2]).dump(), R"({"id":4,"label":"Abiye Elbise","score":76})");
  EXPECT_EQ(catalog_suggestions("Zeytin Yağı", candidates, MatchRules::Name).size(), 1u);
}

TEST(CatalogMatching, ExactCategoryPathRanksAheadOfSameLeaf) {
  // Label order and list order both favour the other branch; only the whole path may decide.
  const std::vector<CatalogCandidateRow> categories = {{2, "Giyim > Erkek > Gömlek"},
                                                       {1, "Ayakkabı > Erkek > Gömlek"}};
  const auto suggestions = catalog_suggestions("Giyim/Erkek/Gömlek", categories, MatchRules::Category);
  ASSERT_EQ(suggestions.size(), 2u);
  EXPECT_EQ(suggestions[0].id, 2);
  EXPECT_EQ(suggestions[0].score, 100);
  EXPECT_EQ(suggestions[1].score, 95) << "the same leaf elsewhere is still offered";
  const auto best = best_catalog_match("Giyim/Erkek/Gömlek", categories, MatchRules::Category);
  ASSERT_TRUE(best);
  EXPECT_EQ(best->id, 2);
}

}  // namespace
}  // namespace kalvento::core::import
