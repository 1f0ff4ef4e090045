/*
 * Reads text fields out of a record and turns numbers as suppliers write them into doubles and
 * 64-bit integers. parse_float strips currency words and spaces, settles which separator is the
 * decimal one, checks the shape of the text and only then converts it; each step relies on the one
 * before. The option functions build their keys from a slot number and put a default name behind a
 * value that has none. Nothing here keeps state between calls, and a failed read gives none
 * instead of throwing.
 */
#include "core/import/normalized_record.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "core/shared/identifier_folding.h"
#include "core/shared/trim.h"

namespace kalvento::core::import {
namespace {

// Tests the plain ASCII range, so neither the locale nor a byte of a multi-byte character can
// count as a digit.
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Optional sign, digits with an optional fraction (or a fraction alone), optional exponent.
bool is_decimal_number(std::string_view text) {
  std::size_t at = 0;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
  const std::size_t integer_start = at;
  while (at < text.size() && is_digit(text[at])) ++at;
  std::size_t digits = at - integer_start;
  if (at < text.size() && text[at] == '.') {
    // Steps past the dot before noting the start: in "12.50" the fraction starts at 3 and ends at
    // 5, which adds two digits to the two before the dot.
    const std::size_t fraction_start = ++at;
    while (at < text.size() && is_digit(text[at])) ++at;
    digits += at - fraction_start;
  }
  // Digits on either side of the dot are enough, so ".5" and "5." pass while "." and "+" do not.
  if (digits == 0) return false;
  if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
    ++at;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
    const std::size_t exponent_start = at;
    while (at < text.size() && is_digit(text[at])) ++at;
    // An exponent mark needs digits after it: "1e" and "1e+" are turned down.
    if (at == exponent_start) return false;
  }
  return at == text.size();
}

// Decides which of "." and "," is the decimal point and leaves a text with "." alone as one.
void settle_separators(std::string& text) {
  const bool has_dot = text.find('.') != std::string::npos;
  const bool has_comma = text.find(',') != std::string::npos;
  if (has_dot && has_comma) {
    // The separator that comes last is the decimal one, whichever way the supplier writes:
    // «1.234,56» and «1,234.56» both group thousands with the other.
    const char decimal = text[text.find_last_of(".,")];
    // «1.234,56» loses its dots here and becomes "1234.56" on the next line; in «1,234.56» the
    // commas go and the next line finds nothing to change.
    std::erase(text, decimal == ',' ? '.' : ',');
    std::replace(text.begin(), text.end(), ',', '.');
    return;
  }
  // Commas alone are read as decimal: "1,5" becomes "1.5". Two of them leave two dots, which
  // is_decimal_number rejects.
  if (has_comma) {
    std::replace(text.begin(), text.end(), ',', '.');
    return;
  }
  if (std::count(text.begin(), text.end(), '.') < 2) return;
  const std::size_t last = text.rfind('.');
  // In "1.234.567" three characters follow the last dot, so every dot groups and the result is
  // "1234567". In "1.234.56" only two follow, so the head becomes "1234" and ".56" is put back.
  if (text.size() - last - 1 >= 3) {
    std::erase(text, '.');
    return;
  }
  // Dots before the last one group thousands; the last is the decimal point.
  std::string head = text.substr(0, last);
  std::erase(head, '.');
  text = head + text.substr(last);
}

}  // namespace

std::optional<std::string> normalized_value(const NormalizedRecord& record, std::string_view key) {
  const auto it = record.find(key);
  if (it == record.end()) return std::nullopt;
  const std::string_view trimmed = shared::trim_whitespace(it->second);
  if (trimmed.empty()) return std::nullopt;
  return std::string(trimmed);
}

// Gives the text untrimmed, and none only for a missing key: a blank value counts as present here,
// unlike in normalized_value.
std::optional<std::string> stored_value(const NormalizedRecord& record, std::string_view key) {
  const auto it = record.find(key);
  if (it == record.end()) return std::nullopt;
  return it->second;
}

std::optional<double> parse_float(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  std::string number(shared::trim_whitespace(*text));
  for (const std::string_view currency : {"TL", "TRY", "TRL"})
    shared::replace_all(number, currency, "");
  std::erase(number, ' ');
  settle_separators(number);
  // The check comes before from_chars, which by itself would accept "inf" and "nan" and stop
  // quietly at the first character it cannot use.
  if (!is_decimal_number(number)) return std::nullopt;
  // from_chars reads no "+" and, unlike strtod, never the locale's decimal point.
  const std::string_view digits =
      number.starts_with('+') ? std::string_view(number).substr(1) : std::string_view(number);
  double value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // A well-formed text can still fail here: "1e999" is beyond the range of a double and gives
  // none.
  if (error != std::errc() || end != digits.data() + digits.size() || !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

std::optional<std::int64_t> parse_int(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  std::string number(shared::trim_whitespace(*text));
  std::erase(number, '+');
  // The words are replaced inside the text, not matched against the whole of it, so "Stokta Var"
  // becomes "1 1" and fails the end check below.
  shared::replace_all(number, "Stokta", "1");
  shared::replace_all(number, "Var", "1");
  shared::replace_all(number, "Yok", "0");
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
  if (number.empty() || error != std::errc() || end != number.data() + number.size()) {
    return std::nullopt;
  }
  return value;
}

std::string option_name_key(int slot) {
  static constexpr std::string_view kKeys[] = {"option_1_name", "option_2_name", "option_3_name"};
  // The slot counts from 1 and is not checked, so callers must keep it within 1 to 3.
  return std::string(kKeys[slot - 1]);
}

std::string option_value_key(int slot) {
  static constexpr std::string_view kKeys[] = {"option_1_value", "option_2_value",
                                               "option_3_value"};
  return std::string(kKeys[slot - 1]);
}

std::optional<std::string> xml_option_name(const NormalizedRecord& record,
                                           std::string_view name_key, std::string_view value_key,
                                           std::string_view default_name) {
  if (auto name = normalized_value(record, name_key)) return name;
  if (!normalized_value(record, value_key)) return std::nullopt;
  const std::string_view fallback = shared::trim_whitespace(default_name);
  if (fallback.empty()) return std::nullopt;
  return std::string(fallback);
}

std::optional<std::string> stored_option_name(const NormalizedRecord& record, int slot) {
  // Slot 3 passes a blank default, so a third value without a name of its own gives none, whereas
  // slot 1 falls back to "Renk".
  return xml_option_name(record, option_name_key(slot), option_value_key(slot),
                         slot < 3 ? kDefaultOptionNames[slot - 1] : std::string_view());
}

bool has_any_option_value(const std::optional<std::string>& first,
                          const std::optional<std::string>& second,
                          const std::optional<std::string>& third) {
  for (const auto* text : {&first, &second, &third}) {
    if (*text && !shared::trim_whitespace(**text).empty()) return true;
  }
  return false;
}

void clear_option_fields(NormalizedRecord& record) {
  for (int slot = 1; slot <= 3; ++slot) {
    record.erase(option_name_key(slot));
    record.erase(option_value_key(slot));
  }
}

}  // namespace kalvento::core::import
