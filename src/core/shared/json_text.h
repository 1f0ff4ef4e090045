#pragma once

#include <string>
#include <string_view>

namespace kalvento::core::shared {

// Appends `text` as a JSON string, byte for byte as nlohmann::json's compact dump writes it
// (UTF-8 kept as it is; '"', '\' and control characters escaped; an invalid UTF-8 sequence
// replaced by U+FFFD), without building a JSON value: for texts written by the hundred thousand.
void append_json_string(std::string& out, std::string_view text);

}  // namespace kalvento::core::shared
