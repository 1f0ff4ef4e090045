/*
 * Folds text to lower case with the Turkish letters reduced to plain Latin ones, so that spellings
 * differing only in these compare equal: "IŞIK" and "ışık" both become "isik".
 */
#include "core/import/identifier_folding.h"

#include <array>
#include <utility>

#include "core/shared/unicode_case.h"

namespace kalvento::core::import {

void replace_all(std::string& text, std::string_view from, std::string_view to) {
  std::size_t at = 0;
  while ((at = text.find(from, at)) != std::string::npos) {
    text.replace(at, from.size(), to);
    // Continues behind the inserted text, so a `to` that contains `from` is not replaced again.
    // `from` must not be empty: it would match at every position and the loop would not end.
    at += to.size();
  }
}

std::string normalize_identifier(std::string_view text) {
  std::string folded(text);
  // Before lower-casing, so that "İ" never becomes "i" with a combining dot.
  replace_all(folded, "İ", "i");
  replace_all(folded, "I", "i");
  folded = shared::default_lowercase(folded);
  // Runs after lower-casing, so the table needs only the small letters.
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 6> kLetters = {
      {{"ı", "i"}, {"ğ", "g"}, {"ü", "u"}, {"ş", "s"}, {"ö", "o"}, {"ç", "c"}}};
  for (const auto& [from, to] : kLetters) replace_all(folded, from, to);
  return folded;
}

}  // namespace kalvento::core::import
