#include "core/shared/search_text.h"

#include <fmt/format.h>
#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/user_error.h"

namespace kalvento::core::shared {
namespace {

void append_utf8(std::string& out, UChar32 c) {
  char bytes[U8_MAX_LENGTH];
  std::int32_t length = 0;
  UBool failed = false;
  U8_APPEND(bytes, length, U8_MAX_LENGTH, c, failed);
  if (!failed) out.append(bytes, static_cast<std::size_t>(length));
}

// The letter's case forms that are one character each: itself, its default lower and upper case
// and its Turkish lower and upper case.
std::vector<UChar32> case_forms(UChar32 c) {
  std::vector<UChar32> forms{c};
  const auto add = [&forms](UChar32 form) {
    if (std::find(forms.begin(), forms.end(), form) == forms.end()) forms.push_back(form);
  };
  add(u_tolower(c));
  add(u_toupper(c));
  static const icu::Locale turkish("tr");
  for (const bool upper : {false, true}) {
    icu::UnicodeString mapped(c);
    if (upper) {
      mapped.toUpper(turkish);
    } else {
      mapped.toLower(turkish);
    }
    if (mapped.countChar32() == 1) add(mapped.char32At(0));
  }
  return forms;
}

}  // namespace

void ensure_search_length(std::string_view text) {
  std::size_t characters = 0;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  const auto length = static_cast<std::int32_t>(text.size());
  for (std::int32_t i = 0; i < length; ++characters) U8_FWD_1(bytes, i, length);
  if (characters > kMaxSearchLength) {
    throw UserError(fmt::format("Arama metni en fazla {} karakter olabilir.", kMaxSearchLength));
  }
}

SearchPatterns search_patterns(std::string_view query) {
  SearchPatterns patterns{"%", "*"};
  bool like_is_exact = true;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(query.data());
  const auto length = static_cast<std::int32_t>(query.size());
  for (std::int32_t i = 0; i < length;) {
    UChar32 c = 0;
    U8_NEXT(bytes, i, length, c);
    if (c < 0) continue;
    if (c == '%' || c == '_') {
      patterns.like += static_cast<char>(c);
      patterns.glob += c == '%' ? '*' : '?';
      continue;
    }
    const std::vector<UChar32> forms = case_forms(c);
    // LIKE folds ASCII letters alone; a letter with any further form is left open there.
    const bool like_folds = forms.size() == 1 || (c < 0x80 && forms.size() == 2 && forms[1] < 0x80);
    if (like_folds) {
      append_utf8(patterns.like, c);
    } else {
      patterns.like += '_';
      like_is_exact = false;
    }
    if (forms.size() > 1 || c == '*' || c == '?' || c == '[') {
      patterns.glob += '[';
      for (const UChar32 form : forms) append_utf8(patterns.glob, form);
      patterns.glob += ']';
    } else {
      append_utf8(patterns.glob, c);
    }
  }
  patterns.like += '%';
  patterns.glob += '*';
  // Where LIKE left no letter open it is the whole test, and the GLOB that passes every text
  // costs nothing.
  if (like_is_exact) patterns.glob = "*";
  return patterns;
}

}  // namespace kalvento::core::shared
