#pragma once

#include <string_view>
#include <vector>

namespace kalvento::core::shared {

// `text` (UTF-8) without the Unicode white space (the White_Space property: ASCII blanks, NBSP,
// U+3000 and the like) at either end. Bytes that are not valid UTF-8 count as text.
std::string_view trim_whitespace(std::string_view text);

// The words of `text`: its runs of characters between Unicode white space.
std::vector<std::string_view> split_whitespace(std::string_view text);

}  // namespace kalvento::core::shared
