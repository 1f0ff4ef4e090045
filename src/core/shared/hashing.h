#pragma once

#include <string>
#include <string_view>

namespace kalvento::core::shared {

// The SHA-256 digest of `data` as 64 lower-case hexadecimal digits. Text is hashed as its UTF-8
// bytes, which is what a std::string holds.
std::string sha256_hex(std::string_view data);

}  // namespace kalvento::core::shared
