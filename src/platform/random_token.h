#pragma once

#include <string>

namespace kalvento::platform {

// A random token of 128 bits from the system's cryptographic source, as 32 lower-case hexadecimal
// digits.
std::string random_token();

}  // namespace kalvento::platform
