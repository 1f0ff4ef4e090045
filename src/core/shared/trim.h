#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kalvento::core::shared {

// `text` (UTF-8) without the Unicode white space (the White_Space property: ASCII blanks, NBSP,
// U+3000 and the like) at either end. Bytes that are not valid UTF-8 count as text.
std::string_view trim_whitespace(std::string_view text);

// The trimmed text, or none when the text is absent or nothing is left of it.
std::optional<std::string> trimmed_non_empty(std::optional<std::string_view> text);

// The trimmed text; no text, or nothing left, answers the UserError "<label> bos olamaz.".
std::string required_trimmed(std::optional<std::string_view> text, std::string_view label);

// The words of `text`: its runs of characters between Unicode white space.
std::vector<std::string_view> split_whitespace(std::string_view text);

}  // namespace kalvento::core::shared
