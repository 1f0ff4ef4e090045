#include "core/catalog/dictionary_text.h"

#include "core/import/catalog_matching.h"
#include "core/shared/search_text.h"
#include "core/shared/trim.h"
#include "core/shared/unicode_case.h"

namespace kalvento::core::catalog {

std::string dictionary_key(std::string_view text) {
  return shared::default_lowercase(shared::trim_whitespace(text));
}

std::string catalog_match_key(std::string_view text) {
  return import::normalize_catalog_match_value(shared::trim_whitespace(text));
}

DictionarySearch dictionary_search(std::string_view query) {
  std::string key = dictionary_key(query);
  shared::ensure_search_length(key);
  std::string contains = "%" + key + "%";
  std::string prefix = key + "%";
  return {std::move(key), std::move(contains), std::move(prefix),
          shared::search_patterns(shared::trim_whitespace(query))};
}

}  // namespace kalvento::core::catalog
