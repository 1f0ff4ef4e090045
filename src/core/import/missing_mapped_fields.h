#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/import/feed_wide_fields.h"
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

// The first mapping of the target with a path, trimmed; none without one.
std::optional<std::string> mapped_path(std::span<const FieldMappingRecord> mappings,
                                       std::string_view target);

// Whether the record or one of its nested variants writes the path, with a value or blank.
bool writes_path(const XmlRecord& record, std::string_view path);

// The mapped price, SKU, barcode and stock fields, checked against a feed record's variants.
class MappedFieldCheck {
 public:
  // `feed` says whether the feed as a whole writes the mapped stock element.
  MappedFieldCheck(std::span<const FieldMappingRecord> mappings, const FeedWideFields& feed);

  // The fields that a mapping fills and that `variant` (the product's own record, or one of its
  // nested variants) holds no value for: absent or blank, but a stock only when the whole feed
  // lacks the mapped element (a rename): a record without it has no stock. A nested variant
  // whose SKU is only its barcode standing in (`sku_from_barcode`) lacks the mapped SKU as well
  // when its `element` has no text at the mapped path. A field that a mapping's default fills is
  // never missing.
  std::vector<MissingMappedField> missing(const NormalizedRecord& variant, const XmlRecord& element,
                                          bool sku_from_barcode) const;

  // The mapped stock path when the feed writes it elsewhere but neither `variant` holds a stock
  // nor its `element` writes the path: the record says nothing of the stock, which is then 0.
  std::optional<std::string> absent_stock(const NormalizedRecord& variant,
                                          const XmlRecord& element) const;

  // The mapped field that gives the product's key and that its record (as normalised, before the
  // identity defaults) lacks: the group code, else, without a mapped group code, the product
  // code. None when the key is the feed's own.
  std::optional<MissingMappedField> missing_product_key(const NormalizedRecord& product) const;

 private:
  std::vector<MissingMappedField> mapped_;  // the variant fields that could go missing
  std::vector<MissingMappedField> keys_;    // the mapped group code, then product code
  std::optional<std::string> stock_path_;   // the mapped stock, when the feed writes it
};

// "{label} alanı ({path}) kayıtta yok veya boş; kayıtlı değer korundu.": the item's warning for a
// variant that kept its stored value; without the kept value for a new one.
std::string missing_field_warning(const MissingMappedField& field, bool value_kept);

// "Stok alanı ({path}) kayıtta yok; stok 0 yazıldı.": the item's warning for a record without the
// stock element that the rest of the feed has.
std::string absent_stock_warning(std::string_view path);

// "Eşlenen {label} alanı ({path}) {records} kayıtta yok veya boş geldi; …": the run's warning.
std::string missing_field_run_warning(const MissingMappedField& field, std::size_t records);

}  // namespace kalvento::core::import
