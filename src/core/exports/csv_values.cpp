/*
 * Turns catalog values into field texts before any CSV quoting, which write_csv_value applies
 * afterwards.
 */
#include "core/exports/csv_values.h"

#include <array>
#include <charconv>
#include <string_view>

namespace kalvento::core::exports {

std::string csv_text(const std::string& value) {
  constexpr std::string_view kFormulaStarts = "=+-@\t\r";
  // The empty check must come first, since front() needs a character. "-5 cm" becomes "'-5 cm",
  // while "5-6 cm" stays as it is.
  if (!value.empty() && kFormulaStarts.find(value.front()) != std::string_view::npos) {
    return "'" + value;
  }
  return value;
}

std::string csv_text(const std::optional<std::string>& value) {
  return value ? csv_text(*value) : std::string();
}

std::string csv_integer(std::optional<std::int64_t> value) {
  return value ? std::to_string(*value) : std::string();
}

std::string csv_real(std::optional<double> value) {
  if (!value) return {};
  // The largest double has 309 integer digits in plain notation.
  std::array<char, 400> buffer;
  // to_chars writes no terminating null, so the returned end pointer bounds the string.
  const auto end =
      std::to_chars(buffer.data(), buffer.data() + buffer.size(), *value, std::chars_format::fixed)
          .ptr;
  return std::string(buffer.data(), end);
}

}  // namespace kalvento::core::exports
