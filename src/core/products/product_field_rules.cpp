#include "core/products/product_field_rules.h"

#include <fmt/format.h>

#include "core/shared/trim.h"
#include "platform/user_error.h"

namespace kalvento::core::products {

void ensure_not_negative(double value, std::string_view label) {
  if (value < 0) throw UserError(fmt::format("{} negatif olamaz.", label));
}

std::string required_product_name(const std::string& name) {
  auto trimmed = shared::trimmed_non_empty(name);
  // The message has always been written without the Turkish letter in "boş".
  if (!trimmed) throw UserError(fmt::format("{} bos olamaz.", "Ürün adı"));
  return std::move(*trimmed);
}

}  // namespace kalvento::core::products
