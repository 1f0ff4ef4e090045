#pragma once

#include <string>
#include <string_view>

namespace kalvento::core::catalog {

// The text rules every kind of the local dictionary shares: brands, categories, options and
// option values.

// The key a dictionary row is stored and found under: the text trimmed, then lower-cased by the
// default Unicode mapping. No letter is folded to ASCII, so "Kırmızı" keeps its dotless "ı".
std::string dictionary_key(std::string_view text);

// The LIKE patterns of a dictionary search, made from the query's key. "%" and "_" typed by the
// user keep their LIKE meaning; the patterns are bound as parameters, never pasted into SQL.
struct DictionarySearch {
  std::string key;
  std::string contains;  // "%key%"
  std::string prefix;    // "key%"
};

DictionarySearch dictionary_search(std::string_view query);

}  // namespace kalvento::core::catalog
