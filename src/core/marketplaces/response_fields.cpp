/*
 * Finds values in JSON of loosely known shape and turns them into optional C++ values. Two lookups
 * do the searching, first_field over alias keys of one object and value_at_path over a dotted
 * path; both hand what they find to a small converter that decides whether it is usable. The
 * single-value readers answer with nullopt, while the array readers throw UserError. The arrays
 * come back as references into the caller's document, so that document must outlive them.
 */
#include "core/marketplaces/response_fields.h"

#include <fmt/format.h>

#include <charconv>
#include <limits>

#include "core/shared/ascii_case.h"
#include "core/shared/trim.h"
#include "platform/user_error.h"

namespace kalvento::core::marketplaces {
namespace {

// Blank text counts as absent, which lets first_field go on to its next alias. The integer 12
// becomes "12" and " A1 " keeps its spaces, but 12.5, true and null give nothing.
std::optional<std::string> string_value(const nlohmann::json& member) {
  if (member.is_string()) {
    const auto& text = member.get_ref<const std::string&>();
    if (shared::trim_whitespace(text).empty()) return std::nullopt;
    return text;
  }
  if (const auto integer = json_i64(member)) return std::to_string(*integer);
  return std::nullopt;
}

// The member at the end of the path, or null when a segment is missing or meets a non-object.
const nlohmann::json* value_at_path(const nlohmann::json& value, std::string_view path) {
  const nlohmann::json* current = &value;
  while (!path.empty()) {
    const auto dot = path.find('.');
    const std::string_view segment = path.substr(0, dot);
    // "data.orders" yields the segment "data" and leaves "orders". The last segment has no dot,
    // and the explicit empty view is what ends the loop: npos + 1 wraps to 0 and would keep the
    // same text.
    path = dot == std::string_view::npos ? std::string_view() : path.substr(dot + 1);
    if (segment.empty()) continue;
    // Arrays cannot be indexed by a path: "items.0" ends here when items is an array.
    if (!current->is_object()) return nullptr;
    const auto it = current->find(segment);
    if (it == current->end()) return nullptr;
    current = &*it;
  }
  return current;
}

// Keys are tried in the caller's order, and a member that is present but unreadable does not stop
// the search: {"sku": "", "stockCode": "A"} read as text with the keys sku, stockCode gives "A".
template <typename T, typename Read>
std::optional<T> first_field(const nlohmann::json& value, KeyList keys, Read read) {
  if (!value.is_object()) return std::nullopt;
  for (const std::string_view key : keys) {
    const auto it = value.find(key);
    if (it == value.end()) continue;
    if (auto found = read(*it)) return found;
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::int64_t> json_i64(const nlohmann::json& value) {
  // is_number_integer is also true for unsigned values, so this test has to come first. Otherwise
  // 9223372036854775808 would reach the signed conversion and lose its value instead of being
  // refused.
  if (value.is_number_unsigned()) {
    const auto number = value.get<std::uint64_t>();
    if (number > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
      return std::nullopt;
    }
    return static_cast<std::int64_t>(number);
  }
  if (value.is_number_integer()) return value.get<std::int64_t>();
  return std::nullopt;
}

std::optional<std::int64_t> parse_decimal_i64(std::string_view text) {
  // from_chars reads a "-" itself but no "+", and no second sign after either.
  std::string_view digits = text;
  if (digits.starts_with('+') || digits.starts_with('-')) digits.remove_prefix(1);
  // Looking at the character behind the sign refuses "+-5", which would pass as -5 once the "+" is
  // removed below.
  if (digits.empty() || digits.front() < '0' || digits.front() > '9') return std::nullopt;
  if (text.starts_with('+')) text.remove_prefix(1);
  std::int64_t number = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  // Overflow sets the error, and a tail as in "12a" leaves end short of the text's end.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return number;
}

std::optional<std::string> optional_string_field(const nlohmann::json& value, KeyList keys) {
  return first_field<std::string>(value, keys, string_value);
}

std::optional<std::string> optional_string_at_path(const nlohmann::json& value,
                                                   std::string_view path) {
  const nlohmann::json* member = value_at_path(value, path);
  if (member == nullptr) return std::nullopt;
  return string_value(*member);
}

std::optional<std::string> optional_string_at_optional_path(
    const nlohmann::json& value, const std::optional<std::string>& path) {
  if (!path) return std::nullopt;
  return optional_string_at_path(value, *path);
}

std::optional<std::int64_t> optional_i64_field(const nlohmann::json& value, KeyList keys) {
  return first_field<std::int64_t>(value, keys, [](const nlohmann::json& member) {
    if (member.is_string()) {
      return parse_decimal_i64(shared::trim_whitespace(member.get_ref<const std::string&>()));
    }
    return json_i64(member);
  });
}

std::optional<bool> optional_bool_field(const nlohmann::json& value, KeyList keys) {
  return first_field<bool>(value, keys, [](const nlohmann::json& member) -> std::optional<bool> {
    if (member.is_boolean()) return member.get<bool>();
    if (!member.is_string()) return std::nullopt;
    const std::string text =
        shared::ascii_lowercase(shared::trim_whitespace(member.get_ref<const std::string&>()));
    if (text == "true" || text == "1" || text == "yes") return true;
    if (text == "false" || text == "0" || text == "no") return false;
    return std::nullopt;
  });
}

const nlohmann::json& array_at_path(const nlohmann::json& value, std::string_view path) {
  const nlohmann::json* member = value_at_path(value, path);
  if (member == nullptr) throw UserError(fmt::format("JSON array path bulunamadi: {}", path));
  if (!member->is_array()) throw UserError(fmt::format("JSON array path liste degil: {}", path));
  return *member;
}

const nlohmann::json& array_at_any_path(const nlohmann::json& value,
                                        const std::vector<std::string>& paths) {
  if (paths.empty()) throw UserError("JSON array path bulunamadi.");
  for (const std::string& path : paths) {
    const nlohmann::json* member = value_at_path(value, path);
    if (member != nullptr && member->is_array()) return *member;
  }
  // Reached only when none of the paths led to an array, so this call throws, with the wording
  // that fits the first path: missing, or not a list.
  return array_at_path(value, paths.front());
}

std::string key_list_text(KeyList keys) {
  std::string text = "[";
  for (const std::string_view key : keys) {
    if (text.size() > 1) text += ", ";
    text += fmt::format("\"{}\"", key);
  }
  return text + "]";
}

void throw_missing_field(KeyList keys) {
  throw UserError(fmt::format("Zorunlu alan bulunamadi: {}", key_list_text(keys)));
}

}  // namespace kalvento::core::marketplaces
