#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace kalvento::core::exports {

// The text form of database values in every CSV layout; an absent value is an empty field.

// A text of the catalog, as stored, except that one beginning with "=", "+", "-", "@", a tab or a
// carriage return gets a leading apostrophe: a spreadsheet opening the file then reads it as text
// and never as a formula (feed texts reach these files unchecked). The shops' importers strip the
// apostrophe again. Numbers the export writes itself never pass through here.
std::string csv_text(const std::string& value);
std::string csv_text(const std::optional<std::string>& value);
std::string csv_integer(std::optional<std::int64_t> value);
// Plain decimal notation (never an exponent) with the fewest digits that read back as the same
// value: 20, 12.5, 0.1.
std::string csv_real(std::optional<double> value);

}  // namespace kalvento::core::exports
