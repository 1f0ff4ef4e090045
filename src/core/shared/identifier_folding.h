#pragma once

#include <string>
#include <string_view>

namespace kalvento::core::shared {

// The Turkish-aware folding of identifiers: "İ" and "I" become "i", the text is lower-cased by
// Unicode's default mapping, then "ı", "ğ", "ü", "ş", "ö", "ç" become "i", "g", "u", "s", "o",
// "c". Nothing else changes: no trimming, other accented letters stay ("İĞNE Işık" gives
// "igne isik").
std::string normalize_identifier(std::string_view text);

// Every occurrence of `from` in `text` replaced by `to`, left to right.
void replace_all(std::string& text, std::string_view from, std::string_view to);

}  // namespace kalvento::core::shared
