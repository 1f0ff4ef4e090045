#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kalvento::core::shared {

// The longest search text accepted, in characters. A search becomes a LIKE pattern, which SQLite
// refuses past a length of its own with a text of its own; no real search comes near this.
inline constexpr std::size_t kMaxSearchLength = 200;

// Refuses a search text longer than kMaxSearchLength characters with the UserError "Arama metni
// en fazla 200 karakter olabilir.".
void ensure_search_length(std::string_view text);

// The patterns that find a search text anywhere in a text, letter case ignored by Turkish rules:
// each letter stands for its forms by the default Unicode case mapping and by the Turkish one, so
// "ş" finds "Ş", "ı" finds "I", "i" finds "İ", and "i" and "I" still find each other as in any
// other text. A "%" or "_" typed by the user keeps its meaning of any run of characters and of
// one character. A column matches when it passes both: `like`, which SQLite checks fast, lets
// through every text `glob` can match (a letter LIKE cannot fold stands there as "_"), and the
// exact test `glob` then runs on those few texts only. A query whose letters LIKE folds alone
// (ASCII letters other than "i" and "I", digits, marks) has "*" for `glob`.
struct SearchPatterns {
  std::string like;
  std::string glob;
};

SearchPatterns search_patterns(std::string_view query);

}  // namespace kalvento::core::shared
