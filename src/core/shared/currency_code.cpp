#include "core/shared/currency_code.h"

#include <array>

#include "core/shared/ascii_case.h"
#include "core/shared/trim.h"

namespace kalvento::core::shared {

std::string currency_code(std::string_view text) {
  // Feeds write the lira as the sign, the old codes or the price suffix; the marketplaces and
  // the editing checks know only the ISO code.
  constexpr std::array<std::string_view, 5> kLiraForms = {"try", "tl", "trl", "ytl", "₺"};
  const std::string lowered = ascii_lowercase(trim_whitespace(text));
  for (const std::string_view form : kLiraForms) {
    if (lowered == form) return "TRY";
  }
  return std::string(text);
}

bool same_currency(std::string_view first, std::string_view second) {
  return trim_whitespace(currency_code(first)) == trim_whitespace(currency_code(second));
}

}  // namespace kalvento::core::shared
