/*
 * Derives the identifier, published flag and price that the shop layouts share. The functions keep
 * no state and work on a single line's values.
 */
#include "core/exports/shop_line_rules.h"

#include "core/exports/csv_values.h"
#include "core/shared/trim.h"

namespace kalvento::core::exports {

std::string shop_identifier(const std::optional<std::string>& sku,
                            const std::optional<std::string>& external_variant_code,
                            const std::optional<std::string>& external_product_code,
                            const std::optional<std::string>& group_code, std::int64_t product_id) {
  // The order of this list is the order of preference. With a SKU of "  " and a variant code of "
  // V-7 ", the result is "V-7"; the later codes are not looked at.
  for (const auto* candidate :
       {&sku, &external_variant_code, &external_product_code, &group_code}) {
    if (!*candidate) continue;
    const auto trimmed = shared::trim_whitespace(**candidate);
    if (!trimmed.empty()) return std::string(trimmed);
  }
  return std::to_string(product_id);
}

std::string published_flag(const std::string& product_status,
                           const std::optional<std::string>& variant_status) {
  const bool published =
      product_status == "active" && (!variant_status || *variant_status == "active");
  return published ? "1" : "0";
}

std::string shop_price(std::optional<double> calculated_price, std::optional<double> sale_price) {
  // Tests presence, not value: a calculated price of 0 with a sale price of 19.9 gives 0.
  return csv_real(calculated_price ? calculated_price : sale_price);
}

}  // namespace kalvento::core::exports
