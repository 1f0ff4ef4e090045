#pragma once

#include <string>
#include <string_view>

#include "core/shared/search_text.h"

namespace kalvento::core::catalog {

// The text rules of the local dictionary: brands, categories, options and option values.

// The one key a dictionary row is stored and found under, whoever writes it: the dictionary's
// commands, product editing and manual entry, the feed import, the listing import and the
// Trendyol catalog transfer. It is the feed matching's normalisation of the trimmed text, which
// folds Turkish letters ("Marka Şen" and "MARKA SEN" give "marka sen"), turns separators into
// blanks and joins the words with one blank, so a name typed on one road finds the row another
// road made.
std::string dictionary_key(std::string_view text);

// The key of the marketplace catalog cache's attribute values and of its category names as typed:
// the text trimmed, then lower-cased by the default Unicode mapping, with no letter folded
// ("Kırmızı" gives "kırmızı"). It is not a dictionary key: the ids of the seeded attribute values
// are made from it ("color-kırmızı"), and stored mappings name those ids. Cached brands are keyed
// by dictionary_key, since local and cached brands are joined on their keys.
std::string marketplace_name_key(std::string_view text);

// The patterns of a dictionary search: LIKE patterns made from the query's key, for the stored
// keys, and the product search's patterns of the query itself (shared::search_patterns), for the
// names, so that a row stored under a key another rule made is still found by its name, letter
// case ignored by Turkish rules. "%" typed by the user keeps its LIKE meaning; the patterns are
// bound as parameters, never pasted into SQL.
struct DictionarySearch {
  std::string key;
  std::string contains;  // "%key%"
  std::string prefix;    // "key%"
  shared::SearchPatterns name;
};

DictionarySearch dictionary_search(std::string_view query);

}  // namespace kalvento::core::catalog
