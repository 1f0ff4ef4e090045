#include "core/import/named_products.h"

#include <optional>
#include <utility>

namespace kalvento::core::import {
namespace {

// Up to two products of the source with a variant that has the key: enough to tell whether
// the key names one product.
std::string products_with_variant_by(std::string_view column) {
  return "SELECT DISTINCT v.product_id FROM product_variants v JOIN products p ON p.id = "
         "v.product_id WHERE +p.xml_source_id = ?1 AND v." +
         std::string(column) + " = ?2 LIMIT 2";
}

}  // namespace

NamedProducts::NamedProducts(SQLite::Database& db, std::int64_t source_id, ProductWriter& products)
    : source_id_(source_id),
      products_(products),
      by_variant_code_(db, products_with_variant_by("external_variant_code")),
      by_sku_(db, products_with_variant_by("sku")),
      by_barcode_(db, products_with_variant_by("barcode")) {}

void NamedProducts::add(const NormalizedRecord& product,
                        std::span<const NormalizedRecord> variants) {
  // A record refused for a blank name looks one up, which no imported product has.
  const std::string name = stored_value(product, "name").value_or(std::string());
  if (const auto id = products_.find_sole_product_id(source_id_, product, name)) {
    ids_.insert(*id);
  }
  const std::span<const NormalizedRecord> own(&product, 1);
  for (const NormalizedRecord& variant : variants.empty() ? own : variants) {
    add_variant_product(variant);
  }
}

void NamedProducts::add_variant_product(const NormalizedRecord& variant) {
  const std::pair<const char*, SQLite::Statement*> keys[] = {
      {"external_variant_code", &by_variant_code_}, {"sku", &by_sku_}, {"barcode", &by_barcode_}};
  for (const auto& [column, query] : keys) {
    if (normalized_value(variant, column)) {
      add_sole(*query, variant.at(column));
      return;
    }
  }
}

void NamedProducts::add_sole(SQLite::Statement& query, const std::string& value) {
  query.tryReset();
  query.bind(1, source_id_);
  query.bind(2, value);
  std::optional<std::int64_t> found;
  if (query.executeStep()) {
    found = query.getColumn(0).getInt64();
    if (query.executeStep()) found.reset();
  }
  query.tryReset();
  if (found) ids_.insert(*found);
}

}  // namespace kalvento::core::import
