#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kalvento::core::shared {

// Names and codes (of products, variants, dictionary entries, profiles) are trimmed like any text
// and may not hold a control character (U+0000 to U+001F, U+007F to U+009F): a NUL cuts the text
// short for every reader that stops at one, and the others break lists, files and screens.
// A name holding one answers the UserError "<label> kontrol karakteri içeremez.".

// The trimmed name, or none when the text is absent or nothing is left of it.
std::optional<std::string> trimmed_name(std::optional<std::string_view> text,
                                        std::string_view label);

// The trimmed name; no text, or nothing left, answers "<label> bos olamaz." as required_trimmed.
std::string required_name(std::optional<std::string_view> text, std::string_view label);

}  // namespace kalvento::core::shared
