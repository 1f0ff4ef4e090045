#include "core/catalog/dictionary_text.h"

#include <gtest/gtest.h>

namespace kalvento::core::catalog {
namespace {

TEST(DictionaryKey, TrimsAndLowerCasesWithoutFoldingAnything) {
  const struct {
    std::string_view text;
    std::string_view key;
  } cases[] = {
      {"  Adidas  ", "adidas"},
      {"\t\u00a0Nike\u3000\n", "nike"},    // tab, NBSP, ideographic space, line break
      {"Koton  Jeans", "koton  jeans"},    // inner runs of white space stay
      {"IŞIK", "işik"},                    // "I" becomes "i", never "ı"
      {"İpek", "i\u0307pek"},              // "İ" becomes "i" and a combining dot
      {"Çınar Tekstil", "çınar tekstil"},  // no letter is folded
      {"Şortlu", "şortlu"},                // no word is shortened
      {"A&B Tekstil", "a&b tekstil"},      // punctuation stays
      {"Ev-Yaşam", "ev-yaşam"},
      {"Giyim > KADIN", "giyim > kadin"},  // a path is one text
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text));
    EXPECT_EQ(dictionary_key(c.text), c.key);
  }
}

TEST(CatalogMatchKey, FoldsWhatTheFeedMatchingFolds) {
  const struct {
    std::string_view text;
    std::string_view key;
  } cases[] = {
      {"  Çınar  Tekstil ", "cinar tekstil"},
      {"ÇINAR TEKSTİL", "cinar tekstil"},
      {"Şortlu", "sort"},
      {"A&B Tekstil", "a ve b tekstil"},
      {"Ev-Yaşam", "ev yasam"},
      {"Giyim > Kadın", "giyim kadin"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text));
    EXPECT_EQ(catalog_match_key(c.text), c.key);
  }
}

TEST(DictionarySearch, PatternsKeepTheUsersPercentSign) {
  const DictionarySearch search = dictionary_search("  Şen% ");
  EXPECT_EQ(search.key, "şen%");
  EXPECT_EQ(search.contains, "%şen%%");
  EXPECT_EQ(search.prefix, "şen%%");

  const DictionarySearch empty = dictionary_search(" ");
  EXPECT_EQ(empty.contains, "%%");
  EXPECT_EQ(empty.prefix, "%");
}

}  // namespace
}  // namespace kalvento::core::catalog
