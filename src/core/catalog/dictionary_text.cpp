#include "core/catalog/dictionary_text.h"

#include "core/shared/search_text.h"
#include "core/shared/trim.h"
#include "core/shared/unicode_case.h"

namespace kalvento::core::catalog {

std::string dictionary_key(std::string_view text) {
  return shared::default_lowercase(shared::trim_whitespace(text));
}

std::string normalize_key(std::string_view text) {
  std::string joined;
  for (const std::string_view word : shared::split_whitespace(text)) {
    if (!joined.empty()) joined += ' ';
    joined += word;
  }
  return shared::default_lowercase(joined);
}

DictionarySearch dictionary_search(std::string_view query) {
  std::string key = dictionary_key(query);
  shared::ensure_search_length(key);
  std::string contains = "%" + key + "%";
  std::string prefix = key + "%";
  return {std::move(key), std::move(contains), std::move(prefix)};
}

}  // namespace kalvento::core::catalog
