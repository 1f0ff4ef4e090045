#pragma once

#include <string>
#include <string_view>

#include "core/shared/search_text.h"

namespace kalvento::core::catalog {

// The text rules of the local dictionary: brands, categories, options and option values.

// The key a dictionary row is stored and found under: the text trimmed of Unicode white space,
// then lower-cased by the default Unicode mapping. No letter is folded and no Turkish rule applies
// ("Şort" gives "şort", "İpek" gives "i̇pek" with a combining dot), and inner runs of white space
// and punctuation stay, so "Şort" and "Şortlu", "Ev Yaşam" and "Ev-Yaşam" are different entries.
// Two texts are one entry exactly when their keys are equal, whoever writes them. The seeded
// attribute values of the marketplace catalog cache are keyed the same way, and their ids are made
// from it ("color-kırmızı").
std::string dictionary_key(std::string_view text);

// The key feed values and dictionary labels are matched under: identifier-folded ("Kadın" is
// "kadin"), a few word fixes ("fantazi" → "fantezi", "sortlu" → "sort", "takimlari" and "takimi"
// → "takim"), "&" as " ve ", "-", "_", "/" and ">" as blanks, single blanks between words and
// none at the ends.
std::string normalize_catalog_match_value(std::string_view text);

// The feed matching's key of a trimmed text: Turkish letters folded, a few word fixes, separators
// as blanks ("Çınar  Tekstil" and "CINAR-TEKSTIL" give "cinar tekstil"). It finds the entries a
// feed value may stand for; it never decides that two texts are one entry. Cached marketplace
// brands are stored under it, and a local brand meets the cached brands under its name's
// catalog_match_key.
std::string catalog_match_key(std::string_view text);

// The patterns of a dictionary search: LIKE patterns made from the query's key, for the stored
// keys, and the product search's patterns of the query itself (shared::search_patterns), for the
// names, so that a row whose key another rule once made is still found by its name, letter case
// ignored by Turkish rules. "%" typed by the user keeps its LIKE meaning; the patterns are bound
// as parameters, never pasted into SQL.
struct DictionarySearch {
  std::string key;
  std::string contains;  // "%key%"
  std::string prefix;    // "key%"
  shared::SearchPatterns name;
};

DictionarySearch dictionary_search(std::string_view query);

}  // namespace kalvento::core::catalog
