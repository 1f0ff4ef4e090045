/*
 * Lower-cases UTF-8 text by way of ICU's UTF-16 string; an invalid sequence comes back as U+FFFD,
 * so the result may differ from the input by more than case.
 */
#include "core/shared/unicode_case.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace kalvento::core::shared {

std::string default_lowercase(std::string_view text) {
  icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(
      icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
  unicode.toLower(icu::Locale::getRoot());
  std::string lowered;
  unicode.toUTF8String(lowered);
  return lowered;
}

}  // namespace kalvento::core::shared
