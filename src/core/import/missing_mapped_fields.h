#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/import/field_mappings.h"
#include "core/import/normalized_record.h"
#include "core/import/xml_record.h"

namespace kalvento::core::import {

// A mapped price, SKU, barcode or stock field that a variant's record lacks, or a mapped group or
// product code that a product's record lacks: the supplier renamed or emptied its element. A
// variant that exists keeps its stored value in its place; a product stays what it was.
struct MissingMappedField {
  // "sale_price", "sku", "barcode", "stock_quantity", "group_code" or "external_product_code"
  std::string target;
  // The field as the seller knows it: "Fiyat", "SKU", "Barkod", "Stok", "Grup kodu", "Ürün kodu"
  std::string label;
  std::string path;    // the mapped path the record lacks

  bool operator==(const MissingMappedField&) const = default;
  auto operator<=>(const MissingMappedField&) const = default;
};

// The mapped price, SKU, barcode and stock fields of one feed record, checked against each of its
// variants' records.
class MappedFieldCheck {
 public:
  MappedFieldCheck(const XmlRecord& feed_record, std::span<const FieldMappingRecord> mappings);

  // The fields that a mapping fills and that `variant` (the product's own record, or one of its
  // nested variants) holds no value for: absent or blank, but a stock only when no element of
  // the feed record has the mapped path, since an empty stock element says 0. A nested variant
  // whose SKU is only its barcode standing in (`sku_from_barcode`) lacks the mapped SKU as well
  // when its `element` has no text at the mapped path. A field that a mapping's default fills is
  // never missing.
  std::vector<MissingMappedField> missing(const NormalizedRecord& variant, const XmlRecord& element,
                                          bool sku_from_barcode) const;

  // The mapped field that gives the product's key and that its record (as normalised, before the
  // identity defaults) lacks: the group code, else, without a mapped group code, the product
  // code. None when the key is the feed's own.
  std::optional<MissingMappedField> missing_product_key(const NormalizedRecord& product) const;

 private:
  std::vector<MissingMappedField> mapped_;  // the variant fields that could go missing
  std::vector<MissingMappedField> keys_;    // the mapped group code, then product code
};

// "{label} alanı ({path}) kayıtta yok veya boş; kayıtlı değer korundu.": the item's warning for a
// variant that kept its stored value; without the kept value for a new one.
std::string missing_field_warning(const MissingMappedField& field, bool value_kept);

// "Eşlenen {label} alanı ({path}) {records} kayıtta yok veya boş geldi; …": the run's warning.
std::string missing_field_run_warning(const MissingMappedField& field, std::size_t records);

}  // namespace kalvento::core::import
