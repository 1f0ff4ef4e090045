#include "core/import/named_products.h"

namespace kalvento::core::import {
namespace {

// Every product of the source with a variant that has the key.
std::string products_with_variant_by(std::string_view column) {
  return "SELECT DISTINCT v.product_id FROM product_variants v JOIN products p ON p.id = "
         "v.product_id WHERE +p.xml_source_id = ?1 AND v." +
         std::string(column) + " = ?2";
}

// The first of the columns the record has a value under, with that value as stored.
std::optional<RecordKeys::Key> first_key(const NormalizedRecord& record,
                                         std::initializer_list<const char*> columns) {
  for (const char* column : columns) {
    if (normalized_value(record, column)) return RecordKeys::Key{column, record.at(column)};
  }
  return std::nullopt;
}

}  // namespace

RecordKeys record_keys(const NormalizedRecord& product,
                       std::span<const NormalizedRecord> variants) {
  RecordKeys keys;
  const std::span<const NormalizedRecord> own(&product, 1);
  for (const NormalizedRecord& variant : variants.empty() ? own : variants) {
    if (auto key = first_key(variant, {"external_variant_code", "sku", "barcode"})) {
      keys.variants.push_back(std::move(*key));
    }
  }
  return keys;
}

NamedProducts::NamedProducts(SQLite::Database& db, std::int64_t source_id, ProductWriter& products)
    : source_id_(source_id),
      products_(products),
      by_variant_code_(db, products_with_variant_by("external_variant_code")),
      by_sku_(db, products_with_variant_by("sku")),
      by_barcode_(db, products_with_variant_by("barcode")) {}

void NamedProducts::add(const NormalizedRecord& product, const RecordKeys& keys) {
  // A record refused for a blank name looks one up, which no imported product has.
  const std::string name = stored_value(product, "name").value_or(std::string());
  if (const auto id = products_.find_product_id(source_id_, product, name)) ids_.insert(*id);
  for (const RecordKeys::Key& key : keys.variants) {
    SQLite::Statement& query = key.column == "external_variant_code" ? by_variant_code_
                               : key.column == "sku"                 ? by_sku_
                                                                     : by_barcode_;
    add_found(query, key.value);
  }
}

void NamedProducts::add_found(SQLite::Statement& query, const std::string& value) {
  query.tryReset();
  query.bind(1, source_id_);
  query.bind(2, value);
  while (query.executeStep()) ids_.insert(query.getColumn(0).getInt64());
  query.tryReset();
}

}  // namespace kalvento::core::import
