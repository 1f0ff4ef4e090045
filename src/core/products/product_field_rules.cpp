/*
 * Refuses out-of-range numbers and unusable product names by throwing UserError, with the caller's
 * label at the start of each number message.
 */
#include "core/products/product_field_rules.h"

#include <fmt/format.h>

#include "core/shared/names.h"
#include "platform/user_error.h"

namespace kalvento::core::products {

void ensure_not_negative(double value, std::string_view label) {
  if (value < 0) throw UserError(fmt::format("{} negatif olamaz.", label));
}

// The cast to double can round a huge value but never changes its sign. The upper limit is
// compared as integers and is inclusive: 1,000,000,000 passes, 1,000,000,001 is refused.
void ensure_count(std::int64_t value, std::string_view label) {
  ensure_not_negative(static_cast<double>(value), label);
  if (value > kMaxCount) throw UserError(fmt::format("{} en fazla 1.000.000.000 olabilir.", label));
}

void ensure_amount(double value, std::string_view label) {
  ensure_not_negative(value, label);
  if (value > kMaxAmount) {
    throw UserError(fmt::format("{} en fazla 1.000.000.000 olabilir.", label));
  }
}

std::string required_product_name(const std::string& name) {
  // The message has always been written without the Turkish letter in "boş".
  auto trimmed = shared::trimmed_name(name, "Ürün adı");
  if (!trimmed) throw UserError(fmt::format("{} bos olamaz.", "Ürün adı"));
  // The move is needed because *trimmed is not a local variable itself, so a plain return would
  // copy the string.
  return std::move(*trimmed);
}

}  // namespace kalvento::core::products
