#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/marketplaces/local_results.h"
#include "core/shared/trim.h"

namespace kalvento::core::publishing {

// The local field a marketplace attribute mapping names as its `source_field`, and the value it
// gives at each level. Readiness tests exactly the values the payload builder sends, so both read
// them here. Names are compared byte for byte; a name outside the level's list, or a field that
// is null or blank, gives none.

// At product level: `name`, `brand`, `description` or `category_path`, trimmed.
template <typename Product>
std::optional<std::string> product_source_value(std::string_view field, const Product& product) {
  if (field == "name") return shared::trimmed_non_empty(product.name);
  if (field == "brand") return shared::trimmed_non_empty(product.brand);
  if (field == "description") return shared::trimmed_non_empty(product.description);
  if (field == "category_path") return shared::trimmed_non_empty(product.category_path);
  return std::nullopt;
}

// At variant level: `option_1_value` to `option_3_value`, `barcode` or `sku`, trimmed, or
// `tax_rate` as the shortest decimal text that reads back as the same number ("18", "8.5").
template <typename Variant>
std::optional<std::string> variant_source_value(std::string_view field, const Variant& variant) {
  if (field == "option_1_value") return shared::trimmed_non_empty(variant.option_1_value);
  if (field == "option_2_value") return shared::trimmed_non_empty(variant.option_2_value);
  if (field == "option_3_value") return shared::trimmed_non_empty(variant.option_3_value);
  if (field == "barcode") return shared::trimmed_non_empty(variant.barcode);
  if (field == "sku") return shared::trimmed_non_empty(variant.sku);
  if (field == "tax_rate" && variant.tax_rate)
    return marketplaces::display_number(*variant.tax_rate);
  return std::nullopt;
}

}  // namespace kalvento::core::publishing
