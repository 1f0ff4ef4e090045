#pragma once

#include <string>
#include <string_view>

namespace kalvento::core::shared {

// Letter case of the ASCII letters alone, for protocol words (methods, status words, JSON member
// names); every other byte stays as it is.
std::string ascii_lowercase(std::string_view text);
std::string ascii_uppercase(std::string_view text);
bool equals_ignoring_ascii_case(std::string_view a, std::string_view b);

}  // namespace kalvento::core::shared
