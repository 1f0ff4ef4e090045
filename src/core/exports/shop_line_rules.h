#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace kalvento::core::exports {

// The values that the OpenCart and WooCommerce layouts derive alike from a catalog line.

// The first of SKU, variant code, product code and group code that is not blank, trimmed; the
// product id when none is.
std::string shop_identifier(const std::optional<std::string>& sku,
                            const std::optional<std::string>& external_variant_code,
                            const std::optional<std::string>& external_product_code,
                            const std::optional<std::string>& group_code, std::int64_t product_id);

// "1" for an "active" product whose line has no variant or an "active" variant; "0" otherwise.
std::string published_flag(const std::string& product_status,
                           const std::optional<std::string>& variant_status);

// The calculated price when present (zero included), else the sale price, else empty.
std::string shop_price(std::optional<double> calculated_price, std::optional<double> sale_price);

}  // namespace kalvento::core::exports
