#include "core/catalog/dictionary_text.h"

#include <gtest/gtest.h>

namespace kalvento::core::catalog {
namespace {

TEST(DictionaryKey, TrimsAndLowerCasesWithoutTurkishRulesOrFolding) {
  const struct {
    std::string_view text;
    std::string_view key;
  } cases[] = {
      {"  Adidas  ", "adidas"},
      {"\t\u00a0Nike\u3000\n", "nike"},    // tab, NBSP, ideographic space, line break
      {"Koton  Jeans", "koton  jeans"},    // inner runs stay
      {"IŞIK", "işik"},                    // "I" is "i", never the dotless "ı"
      {"İpek", "i\u0307pek"},              // "İ" keeps its dot as U+0307
      {"ÇAĞ Kırmızı", "çağ kırmızı"},      // no ASCII folding
      {"Giyim > KADIN", "giyim > kadin"},  // a path is one text
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text));
    EXPECT_EQ(dictionary_key(c.text), c.key);
  }
}

TEST(NormalizeKey, AlsoCollapsesInnerWhiteSpace) {
  EXPECT_EQ(normalize_key("  Ev   Tekstili "), "ev tekstili");
  EXPECT_EQ(normalize_key("İç\u00a0 Giyim"), "i\u0307ç giyim");
}

TEST(DictionarySearch, PatternsKeepTheUsersWildcards) {
  const DictionarySearch search = dictionary_search("  A_B% ");
  EXPECT_EQ(search.key, "a_b%");
  EXPECT_EQ(search.contains, "%a_b%%");
  EXPECT_EQ(search.prefix, "a_b%%");

  const DictionarySearch empty = dictionary_search(" ");
  EXPECT_EQ(empty.contains, "%%");
  EXPECT_EQ(empty.prefix, "%");
}

}  // namespace
}  // namespace kalvento::core::catalog
