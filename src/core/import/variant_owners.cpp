/*
 * Resolves a variant identifier to its product by fetching at most two distinct owners and
 * accepting the answer only when there is exactly one.
 */
#include "core/import/variant_owners.h"

namespace kalvento::core::import {
namespace {

// Up to two products of the source with a variant that has the key: enough to tell whether
// the key names one product.
std::string products_with_variant_by(std::string_view column) {
  // The unary plus keeps SQLite from using an index on xml_source_id for this term; DISTINCT
  // counts a product once even when several of its variants share the key.
  return "SELECT DISTINCT v.product_id FROM product_variants v JOIN products p ON p.id = "
         "v.product_id WHERE +p.xml_source_id = ?1 AND v." +
         std::string(column) + " = ?2 LIMIT 2";
}

}  // namespace

VariantOwners::VariantOwners(SQLite::Database& db)
    : by_variant_code_(db, products_with_variant_by("external_variant_code")),
      by_sku_(db, products_with_variant_by("sku")),
      by_barcode_(db, products_with_variant_by("barcode")) {}

std::optional<std::int64_t> VariantOwners::sole_product(std::int64_t source_id,
                                                        std::string_view column,
                                                        const std::string& value) {
  // Any other column name falls through to the barcode query.
  SQLite::Statement& query = column == "external_variant_code" ? by_variant_code_
                             : column == "sku"                 ? by_sku_
                                                               : by_barcode_;
  query.tryReset();
  query.bind(1, source_id);
  query.bind(2, value);
  std::optional<std::int64_t> found;
  if (query.executeStep()) {
    found = query.getColumn(0).getInt64();
    // A second row is a second product: a barcode held by products 7 and 9 gives 7, then none.
    if (query.executeStep()) found.reset();
  }
  // Ends the read, so no cursor stays open on the connection between calls.
  query.tryReset();
  return found;
}

}  // namespace kalvento::core::import
