#pragma once

#include <string>
#include <string_view>

namespace kalvento::core::catalog {

// The text rules of the local dictionary: brands, categories, options and option values.

// The keys a dictionary row is stored and found under. Each writer keeps its own rule, so a row
// written by one is found by another only where their keys agree; the feed import and the feed
// catalog matching key by their matching normalisation instead, which also folds Turkish letters.

// The dictionary's own key, made by its commands, the manual product entry and the Trendyol
// catalog transfer: the text trimmed, then lower-cased by the default Unicode mapping. No letter
// is folded to ASCII, so "Kırmızı" keeps its dotless "ı"; inner runs of white space stay.
std::string dictionary_key(std::string_view text);

// The key of the listing import: the text's words joined by one blank, lower-cased by the default
// Unicode mapping: "  Ev   Tekstili " gives "ev tekstili".
std::string normalize_key(std::string_view text);

// The LIKE patterns of a dictionary search, made from the query's key. "%" and "_" typed by the
// user keep their LIKE meaning; the patterns are bound as parameters, never pasted into SQL.
struct DictionarySearch {
  std::string key;
  std::string contains;  // "%key%"
  std::string prefix;    // "key%"
};

DictionarySearch dictionary_search(std::string_view query);

}  // namespace kalvento::core::catalog
