#include "core/catalog/dictionary_text.h"

#include <fmt/format.h>

#include "core/shared/trim.h"
#include "core/shared/unicode_case.h"
#include "platform/user_error.h"

namespace kalvento::core::catalog {

std::string required_trimmed(std::string_view text, std::string_view label) {
  const std::string_view trimmed = shared::trim_whitespace(text);
  // The message has always been written without the Turkish letter in "boş".
  if (trimmed.empty()) throw UserError(fmt::format("{} bos olamaz.", label));
  return std::string(trimmed);
}

std::string dictionary_key(std::string_view text) {
  return shared::default_lowercase(shared::trim_whitespace(text));
}

DictionarySearch dictionary_search(std::string_view query) {
  std::string key = dictionary_key(query);
  std::string contains = "%" + key + "%";
  std::string prefix = key + "%";
  return {std::move(key), std::move(contains), std::move(prefix)};
}

}  // namespace kalvento::core::catalog
