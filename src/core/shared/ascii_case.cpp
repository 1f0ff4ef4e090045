/*
 * Changes letter case byte by byte through two range checks, independent of the locale, so the
 * bytes of multi-byte UTF-8 characters pass through unchanged.
 */
#include "core/shared/ascii_case.h"

#include <algorithm>

namespace kalvento::core::shared {
namespace {

// 'I' is 73, and 73 - 65 + 97 = 105 gives 'i', even under a Turkish locale.
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

std::string ascii_lowercase(std::string_view text) {
  std::string result(text);
  std::transform(result.begin(), result.end(), result.begin(), lower);
  return result;
}

std::string ascii_uppercase(std::string_view text) {
  std::string result(text);
  std::transform(result.begin(), result.end(), result.begin(), upper);
  return result;
}

bool equals_ignoring_ascii_case(std::string_view a, std::string_view b) {
  // Given both ends, std::equal returns false for texts of different length.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](char x, char y) { return lower(x) == lower(y); });
}

}  // namespace kalvento::core::shared
