#pragma once

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <cstdint>
#include <set>
#include <span>
#include <string>

#include "core/import/normalized_record.h"
#include "core/import/product_upsert.h"
#include "core/import/variant_owners.h"

namespace kalvento::core::import {

// The source's products that the feed names in records which did not reach the catalog: the
// product the product writer finds for it, and the product of the source with a variant that a
// variant key finds. The feed still lists them, so they are not missing from it. A key that
// several products share (a placeholder such as barcode "0") tells nothing and names none.
class NamedProducts {
 public:
  NamedProducts(SQLite::Database& db, std::int64_t source_id, ProductWriter& products);

  // Adds the products that the product record (its identity defaults applied) and its nested
  // variant records name; a product without nested variants is its own variant. Each variant is
  // found by the first of its external variant code, SKU and barcode (readable ones only) that
  // names one product.
  void add(const NormalizedRecord& product, std::span<const NormalizedRecord> variants);
  const std::set<std::int64_t>& ids() const { return ids_; }

 private:
  void add_variant_product(const NormalizedRecord& variant);

  const std::int64_t source_id_;
  ProductWriter& products_;
  VariantOwners owners_;
  std::set<std::int64_t> ids_;
};

}  // namespace kalvento::core::import
