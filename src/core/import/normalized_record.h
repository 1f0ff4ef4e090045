#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace kalvento::core::import {

// One product or variant in the system's terms: target field name to text. Readers treat a value
// that is blank (empty after trimming) as absent.
using NormalizedRecord = std::map<std::string, std::string, std::less<>>;

// The value trimmed, or none when the key is missing or the value blank.
std::optional<std::string> normalized_value(const NormalizedRecord& record, std::string_view key);

// A price, rate, weight or desi as suppliers write it: "1.250,00 TL" is 1250, "1,5" is 1.5,
// "1.234.567" is 1234567, "1e3" is 1000. None for what does not read as a finite number.
std::optional<double> parse_float(const std::optional<std::string>& text);

// A stock quantity: "15", "+7", "-3", and the words "Stokta" and "Var" (1) and "Yok" (0); none
// for anything else ("7 adet", "15.0", a number beyond 64 bits).
std::optional<std::int64_t> parse_int(const std::optional<std::string>& text);

// "option_{slot}_name" and "option_{slot}_value", slot 1 to 3.
std::string option_name_key(int slot);
std::string option_value_key(int slot);

// Default option names where a slot's value has no name: slot 1 "Renk", slot 2 "Beden"; slot 3
// "Seçenek" for the rejection and usage counts, blank for the import and the simulation.
inline constexpr std::string_view kDefaultOptionNames[] = {"Renk", "Beden", "Seçenek"};

// The option name of a slot: its trimmed name; else the trimmed default when the slot has a value
// (none for a blank default); else none.
std::optional<std::string> xml_option_name(const NormalizedRecord& record,
                                           std::string_view name_key, std::string_view value_key,
                                           std::string_view default_name);

// Whether one of the texts is present and not blank.
bool has_any_option_value(const std::optional<std::string>& first,
                          const std::optional<std::string>& second,
                          const std::optional<std::string>& third);

// Removes the six option keys.
void clear_option_fields(NormalizedRecord& record);

}  // namespace kalvento::core::import
