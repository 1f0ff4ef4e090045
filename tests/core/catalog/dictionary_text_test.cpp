#include "core/catalog/dictionary_text.h"

#include <gtest/gtest.h>

namespace kalvento::core::catalog {
namespace {

TEST(DictionaryKey, TrimsFoldsTurkishLettersAndJoinsWords) {
  const struct {
    std::string_view text;
    std::string_view key;
  } cases[] = {
      {"  Adidas  ", "adidas"},
      {"\t\u00a0Nike\u3000\n", "nike"},         // tab, NBSP, ideographic space, line break
      {"Koton  Jeans", "koton jeans"},              // inner runs become one blank
      {"IŞIK", "isik"},                             // "I" and "ı" meet on "i"
      {"İpek", "ipek"},                             // "İ" loses its dot
      {"ÇAĞ Kırmızı", "cag kirmizi"},               // Turkish letters folded
      {"Marka Şen", "marka sen"},                   // the key the feed import stores
      {"Işıklı Şenol Tekstil", "isikli senol tekstil"},
      {"Giyim > KADIN", "giyim kadin"},             // a path is one text
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text));
    EXPECT_EQ(dictionary_key(c.text), c.key);
  }
}

TEST(DictionarySearch, PatternsKeepTheUsersPercentSign) {
  const DictionarySearch search = dictionary_search("  Şen% ");
  EXPECT_EQ(search.key, "sen%");
  EXPECT_EQ(search.contains, "%sen%%");
  EXPECT_EQ(search.prefix, "sen%%");

  const DictionarySearch empty = dictionary_search(" ");
  EXPECT_EQ(empty.contains, "%%");
  EXPECT_EQ(empty.prefix, "%");
}

}  // namespace
}  // namespace kalvento::core::catalog
