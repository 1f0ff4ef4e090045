#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/import/field_mappings.h"
#include "core/import/normalized_record.h"
#include "core/import/xml_record.h"

namespace kalvento::core::import {

// A mapped price, SKU, barcode or stock field that a variant's record lacks: the supplier renamed
// or emptied its element. A variant that exists keeps its stored value in its place.
struct MissingMappedField {
  std::string target;  // "sale_price", "sku", "barcode" or "stock_quantity"
  std::string label;   // the field as the seller knows it: "Fiyat", "SKU", "Barkod", "Stok"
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
  // the feed record has the mapped path, since an empty stock element says 0. A field that a
  // mapping's default fills is never missing.
  std::vector<MissingMappedField> missing(const NormalizedRecord& variant) const;

 private:
  std::vector<MissingMappedField> mapped_;  // the fields that could go missing
};

// "{label} alanı ({path}) kayıtta yok veya boş; kayıtlı değer korundu.": the item's warning for a
// variant that kept its stored value; without the kept value for a new one.
std::string missing_field_warning(const MissingMappedField& field, bool value_kept);

// "Eşlenen {label} alanı ({path}) {records} kayıtta yok veya boş geldi; …": the run's warning.
std::string missing_field_run_warning(const MissingMappedField& field, std::size_t records);

}  // namespace kalvento::core::import
