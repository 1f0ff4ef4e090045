#pragma once

#include <cstdint>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kalvento::core::marketplaces {

// Tolerant readers of marketplace answers, whose shapes differ from marketplace to marketplace:
// a value is taken from the first of several alias keys (matched exactly) or from a dot path
// ("data.orders": object members only, empty segments skipped). None of the field readers fails.

using KeyList = std::initializer_list<std::string_view>;

// A JSON integer within the signed 64-bit range.
std::optional<std::int64_t> json_i64(const nlohmann::json& value);

// A decimal integer within the signed 64-bit range with at most one leading "+" or "-".
std::optional<std::int64_t> parse_decimal_i64(std::string_view text);

// The first member that is a text not blank (taken untrimmed) or a signed 64-bit integer (taken
// as its decimal text).
std::optional<std::string> optional_string_field(const nlohmann::json& value, KeyList keys);
// The member at the end of the path, read as optional_string_field reads one.
std::optional<std::string> optional_string_at_path(const nlohmann::json& value,
                                                   std::string_view path);
// As optional_string_at_path, for a path that an account setting may leave out: none without one.
std::optional<std::string> optional_string_at_optional_path(const nlohmann::json& value,
                                                            const std::optional<std::string>& path);
// The first member that is a signed 64-bit integer, or a text whose trimmed form is one.
std::optional<std::int64_t> optional_i64_field(const nlohmann::json& value, KeyList keys);
// The first member that is a boolean, or a text that reads as one ("true", "1", "yes", "false",
// "0", "no" after trimming, in any ASCII letter case).
std::optional<bool> optional_bool_field(const nlohmann::json& value, KeyList keys);

// The array at the end of the path (the value itself for an empty path), or the UserError
// "JSON array path bulunamadi: {}" / "JSON array path liste degil: {}".
const nlohmann::json& array_at_path(const nlohmann::json& value, std::string_view path);
// The first array found under the paths; the error of the first path when there is none.
const nlohmann::json& array_at_any_path(const nlohmann::json& value,
                                        const std::vector<std::string>& paths);

// `["id", "brandId", "brand_id"]`: the alias keys as an error text shows them.
std::string key_list_text(KeyList keys);
// The UserError "Zorunlu alan bulunamadi: [...]" for a required text none of the keys gave.
[[noreturn]] void throw_missing_field(KeyList keys);

}  // namespace kalvento::core::marketplaces
