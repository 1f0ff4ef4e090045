#pragma once

#include <chrono>
#include <string>

namespace kalvento::core::shared {

// RFC 3339 UTC text as the program writes it: "+00:00" (never "Z") and only as many fraction
// digits as the instant needs (none, 3, 6 or 9), so that text order is time order.
std::string rfc3339_utc(std::chrono::system_clock::time_point instant);
std::string now_rfc3339();

}  // namespace kalvento::core::shared
