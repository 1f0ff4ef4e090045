#pragma once

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <cstdint>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "core/import/normalized_record.h"
#include "core/import/product_upsert.h"

namespace kalvento::core::import {

// The keys by which the import finds a record's variants, as far as the record can be read: each
// variant's first of external variant code, SKU and barcode.
struct RecordKeys {
  struct Key {
    std::string column;  // "external_variant_code", "sku" or "barcode"
    std::string value;   // as stored
  };
  std::vector<Key> variants;
};

// The keys of a product record's nested variant records (its identity defaults applied); a
// product without nested variants is its own variant.
RecordKeys record_keys(const NormalizedRecord& product, std::span<const NormalizedRecord> variants);

// The source's products that the feed names in records which did not reach the catalog: the
// product the product writer finds for it, and every product of the source with a variant
// that a variant key finds. The feed still lists them, so they are not missing from it.
class NamedProducts {
 public:
  NamedProducts(SQLite::Database& db, std::int64_t source_id, ProductWriter& products);

  // Adds the products that the product record (its identity defaults applied) and its variant
  // keys name.
  void add(const NormalizedRecord& product, const RecordKeys& keys);
  const std::set<std::int64_t>& ids() const { return ids_; }

 private:
  void add_found(SQLite::Statement& query, const std::string& value);

  const std::int64_t source_id_;
  ProductWriter& products_;
  SQLite::Statement by_variant_code_;
  SQLite::Statement by_sku_;
  SQLite::Statement by_barcode_;
  std::set<std::int64_t> ids_;
};

}  // namespace kalvento::core::import
