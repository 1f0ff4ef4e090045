#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace kalvento::core::exports {

// The text form of database values in every CSV layout; an absent value is an empty field.

std::string csv_text(const std::optional<std::string>& value);
std::string csv_integer(std::optional<std::int64_t> value);
// Plain decimal notation (never an exponent) with the fewest digits that read back as the same
// value: 20, 12.5, 0.1.
std::string csv_real(std::optional<double> value);

}  // namespace kalvento::core::exports
