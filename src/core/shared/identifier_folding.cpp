#include "core/shared/identifier_folding.h"

#include <array>
#include <optional>
#include <utility>

#include "core/shared/unicode_case.h"

namespace kalvento::core::shared {
namespace {

// The folded letter of a two-byte Turkish letter ("Ç" is C3 87), or 0.
char folded_turkish_letter(unsigned char lead, unsigned char next) {
  switch (lead << 8 | next) {
    case 0xC387:  // Ç
    case 0xC3A7:  // ç
      return 'c';
    case 0xC396:  // Ö
    case 0xC3B6:  // ö
      return 'o';
    case 0xC39C:  // Ü
    case 0xC3BC:  // ü
      return 'u';
    case 0xC49E:  // Ğ
    case 0xC49F:  // ğ
      return 'g';
    case 0xC4B0:  // İ
    case 0xC4B1:  // ı
      return 'i';
    case 0xC59E:  // Ş
    case 0xC59F:  // ş
      return 's';
    default:
      return 0;
  }
}

// The folding of a text of ASCII and Turkish letters only, which is nearly every brand and
// category, without the Unicode library: a dictionary of 200,000 brands is folded for each check
// of a feed. None for any other text.
std::optional<std::string> fold_ascii_and_turkish(std::string_view text) {
  std::string folded;
  folded.reserve(text.size());
  for (std::size_t at = 0; at < text.size(); ++at) {
    const auto byte = static_cast<unsigned char>(text[at]);
    if (byte < 0x80) {
      folded.push_back(static_cast<char>(byte >= 'A' && byte <= 'Z' ? byte - 'A' + 'a' : byte));
      continue;
    }
    const char letter = at + 1 < text.size()
                            ? folded_turkish_letter(byte, static_cast<unsigned char>(text[at + 1]))
                            : 0;
    if (letter == 0) return std::nullopt;
    folded.push_back(letter);
    ++at;
  }
  return folded;
}

}  // namespace

void replace_all(std::string& text, std::string_view from, std::string_view to) {
  std::size_t at = 0;
  while ((at = text.find(from, at)) != std::string::npos) {
    text.replace(at, from.size(), to);
    at += to.size();
  }
}

std::string normalize_identifier(std::string_view text) {
  if (std::optional<std::string> folded = fold_ascii_and_turkish(text)) return std::move(*folded);
  std::string folded(text);
  // Before lower-casing, so that "İ" never becomes "i" with a combining dot.
  replace_all(folded, "İ", "i");
  replace_all(folded, "I", "i");
  folded = default_lowercase(folded);
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 6> kLetters = {
      {{"ı", "i"}, {"ğ", "g"}, {"ü", "u"}, {"ş", "s"}, {"ö", "o"}, {"ç", "c"}}};
  for (const auto& [from, to] : kLetters) replace_all(folded, from, to);
  return folded;
}

}  // namespace kalvento::core::shared
