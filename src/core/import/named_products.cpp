/*
 * Gathers the source products that a record still points at, through two lookups: the product
 * writer's own match, then the keys of each variant. Both feed one set, so a product found several
 * times counts once.
 */
#include "core/import/named_products.h"

#include "core/import/damaged_text.h"

namespace kalvento::core::import {

NamedProducts::NamedProducts(SQLite::Database& db, std::int64_t source_id, ProductWriter& products)
    : source_id_(source_id), products_(products), owners_(db) {}

void NamedProducts::add(const NormalizedRecord& product,
                        std::span<const NormalizedRecord> variants) {
  // A record refused for a blank name looks one up, which no imported product has.
  const std::string name = stored_value(product, "name").value_or(std::string());
  if (const auto id = products_.find_sole_product_id(source_id_, product, name)) {
    ids_.insert(*id);
  }
  // The span borrows `product` for the loop below, so nothing is copied.
  const std::span<const NormalizedRecord> own(&product, 1);
  for (const NormalizedRecord& variant : variants.empty() ? own : variants) {
    add_variant_product(variant);
  }
}

void NamedProducts::add_variant_product(const NormalizedRecord& variant) {
  for (const std::string_view column : kVariantKeyColumns) {
    const auto value = normalized_value(variant, column);
    if (!value || is_damaged_text(*value)) continue;
    // The unchecked find relies on normalized_value having found this column above; the lookup
    // gets the text as the record stores it.
    if (const auto id = owners_.sole_product(source_id_, column, variant.find(column)->second)) {
      ids_.insert(*id);
      return;
    }
  }
}

}  // namespace kalvento::core::import
