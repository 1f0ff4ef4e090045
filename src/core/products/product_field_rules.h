#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kalvento::core::products {

// The number checks and the name check shared by product and variant writes.

// "{label} negatif olamaz." for a value below zero; zero (also -0) passes.
void ensure_not_negative(double value, std::string_view label);

// The same check for a value that may be absent; an absent value passes.
template <typename Number>
void ensure_not_negative(const std::optional<Number>& value, std::string_view label) {
  if (value) ensure_not_negative(static_cast<double>(*value), label);
}

// The product name trimmed by `shared::trimmed_non_empty`; nothing left answers "Ürün adı bos
// olamaz.".
std::string required_product_name(const std::string& name);

}  // namespace kalvento::core::products
