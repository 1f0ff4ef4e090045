#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace kalvento::core::shared {

// RFC 3339 UTC text as the program writes it: "+00:00" (never "Z") and only as many fraction
// digits as the instant needs (none, 3, 6 or 9), so that text order is time order.
std::string rfc3339_utc(std::chrono::system_clock::time_point instant);

// The instant of an RFC 3339 date-time: "T", "t" or a blank between date and time, an optional
// fraction, and "Z", "z" or a numeric offset. None for any other text, one without an offset
// included: it names no instant.
std::optional<std::chrono::system_clock::time_point> parse_rfc3339(std::string_view text);

// The program's one clock: the system's, unless a test has set it.
std::chrono::system_clock::time_point now();
std::string now_rfc3339();

// Makes now() answer `instant` until it is set again; none gives the system's clock back. Rules
// that act after days have passed (a grace period) are tested on a clock set this way.
void set_clock(std::optional<std::chrono::system_clock::time_point> instant);

}  // namespace kalvento::core::shared
