/*
 * Turns dictionary and feed texts into keys: a strict one that decides identity, a loose one for
 * matching, and the search patterns built on the strict one. Stored keys depend on these rules, so
 * changing one leaves existing rows under outdated keys.
 */
#include "core/catalog/dictionary_text.h"

#include <algorithm>

#include "core/shared/identifier_folding.h"
#include "core/shared/search_text.h"
#include "core/shared/trim.h"
#include "core/shared/unicode_case.h"

namespace kalvento::core::catalog {

std::string normalize_catalog_match_value(std::string_view text) {
  // Folding comes first because the replacements below are spelled in folded letters; they also
  // apply inside longer words.
  std::string folded = shared::normalize_identifier(text);
  shared::replace_all(folded, "fantazi", "fantezi");
  shared::replace_all(folded, "sortlu", "sort");
  shared::replace_all(folded, "takimlari", "takim");
  shared::replace_all(folded, "takimi", "takim");
  // "a&b" becomes "a ve b"; surplus blanks disappear in the split below.
  shared::replace_all(folded, "&", " ve ");
  std::replace_if(
      folded.begin(), folded.end(),
      [](char c) { return c == '-' || c == '_' || c == '/' || c == '>'; }, ' ');
  std::string joined;
  for (const std::string_view word : shared::split_whitespace(folded)) {
    if (!joined.empty()) joined.push_back(' ');
    joined.append(word);
  }
  return joined;
}

std::string dictionary_key(std::string_view text) {
  return shared::default_lowercase(shared::trim_whitespace(text));
}

std::string catalog_match_key(std::string_view text) {
  return normalize_catalog_match_value(shared::trim_whitespace(text));
}

DictionarySearch dictionary_search(std::string_view query) {
  std::string key = dictionary_key(query);
  shared::ensure_search_length(key);
  std::string contains = "%" + key + "%";
  std::string prefix = key + "%";
  // The key is moved only after both patterns have been built from it.
  return {std::move(key), std::move(contains), std::move(prefix),
          shared::search_patterns(shared::trim_whitespace(query))};
}

}  // namespace kalvento::core::catalog
