#include "core/profiles/profile_codes.h"

#include <SQLiteCpp/Statement.h>
#include <fmt/format.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <chrono>

namespace kalvento::core::profiles {
namespace {

// Turkish letters that keep their base letter in a code; every other non-ASCII letter separates.
char turkish_base_letter(UChar32 c) {
  switch (c) {
    case U'ç':
      return 'c';
    case U'ö':
      return 'o';
    case U'ü':
      return 'u';
    case U'ğ':
      return 'g';
    case U'ı':
      return 'i';
    case U'ş':
      return 's';
    default:
      return '\0';
  }
}

// After lower-casing, the only ASCII letters left are the small ones.
bool is_code_character(UChar32 c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

bool code_exists(const database::PoolHandle& registry, const std::string& code) {
  database::PooledConnection db = registry->acquire();
  SQLite::Statement query(*db, "SELECT COUNT(*) FROM profiles WHERE code = ?1");
  query.bind(1, code);
  query.executeStep();
  return query.getColumn(0).getInt64() > 0;
}

}  // namespace

std::string slugify(std::string_view name) {
  // Full lower-casing without a language: the dotted capital I becomes "i" and a combining dot,
  // which then separates like any other mark.
  icu::UnicodeString text = icu::UnicodeString::fromUTF8(
      icu::StringPiece(name.data(), static_cast<int32_t>(name.size())));
  text.toLower(icu::Locale::getRoot());

  std::string slug;
  for (int32_t i = 0; i < text.length(); i = text.moveIndex32(i, 1)) {
    UChar32 c = text.char32At(i);
    if (const char base = turkish_base_letter(c)) c = base;
    if (is_code_character(c)) {
      slug.push_back(static_cast<char>(c));
    } else if (slug.empty() || slug.back() != '-') {
      slug.push_back('-');
    }
  }
  const std::size_t first = slug.find_first_not_of('-');
  if (first == std::string::npos) {
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(
        std::chrono::system_clock::now().time_since_epoch());
    return fmt::format("profil-{}", seconds.count());
  }
  return slug.substr(first, slug.find_last_not_of('-') - first + 1);
}

std::string unique_profile_code(const database::PoolHandle& registry, std::string_view name) {
  const std::string slug = slugify(name);
  std::string candidate = slug;
  for (int n = 2; code_exists(registry, candidate); ++n) {
    candidate = fmt::format("{}-{}", slug, n);
  }
  return candidate;
}

}  // namespace kalvento::core::profiles
