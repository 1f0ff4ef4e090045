/*
 * Settles a variant's status and a currency code: no value gives the default, a listed value comes
 * back trimmed, and anything else throws a UserError.
 */
#include "core/products/product_text_rules.h"

#include "core/shared/trim.h"
#include "platform/user_error.h"

namespace kalvento::core::products {

std::string validate_status(const std::optional<std::string>& status) {
  const auto value = shared::trimmed_non_empty(status);
  if (!value) return "active";
  if (*value == "active" || *value == "passive") return *value;
  throw UserError("Varyant durumu active veya passive olmalı.");
}

std::string validate_currency(const std::optional<std::string>& currency) {
  const auto value = shared::trimmed_non_empty(currency);
  if (!value) return "TRY";
  // The comparison is exact after trimming: " USD " passes, "usd" is refused.
  if (*value == "TRY" || *value == "USD" || *value == "EUR") return *value;
  throw UserError("Para birimi TRY, USD veya EUR olmalı.");
}

}  // namespace kalvento::core::products
