#pragma once

#include <optional>
#include <string>

namespace kalvento::core::products {

// The text checks shared by every product and variant write.

// White space (as Unicode defines it) removed at both ends; a text that is then empty is absent.
std::optional<std::string> optional_trimmed(const std::optional<std::string>& text);

// "active" (also for an absent or blank value) or "passive", letter case counting.
std::string validate_status(const std::optional<std::string>& status);

// "TRY" (also for an absent or blank value), "USD" or "EUR", upper case only.
std::string validate_currency(const std::optional<std::string>& currency);

}  // namespace kalvento::core::products
