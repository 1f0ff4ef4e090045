#pragma once

#include <string>
#include <string_view>

namespace kalvento::core::shared {

// `text` (UTF-8) lower-cased by Unicode's default full case mapping, without any language's
// special rules: "I" becomes "i" (never the Turkish dotless "ı") and "İ" becomes "i" followed by
// a combining dot. This is the key that matched names are stored under.
std::string default_lowercase(std::string_view text);

}  // namespace kalvento::core::shared
