#pragma once

#include <optional>
#include <string>

namespace kalvento::core::products {

// The text checks shared by every product and variant write.

// "active" (also for an absent or blank value) or "passive", letter case counting.
std::string validate_status(const std::optional<std::string>& status);

// "TRY" (also for an absent or blank value), "USD" or "EUR", upper case only.
std::string validate_currency(const std::optional<std::string>& currency);

}  // namespace kalvento::core::products
