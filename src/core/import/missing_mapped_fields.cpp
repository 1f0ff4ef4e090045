#include "core/import/missing_mapped_fields.h"

#include <fmt/format.h>

#include <algorithm>

#include "core/shared/trim.h"

namespace kalvento::core::import {
namespace {

struct KeptTarget {
  std::string_view target;
  std::string_view label;
};

constexpr KeptTarget kKeptTargets[] = {
    {"sale_price", "Fiyat"}, {"sku", "SKU"}, {"barcode", "Barkod"}, {"stock_quantity", "Stok"}};

bool writes_path(const XmlRecord& record, std::string_view path) {
  if (record.writes(path)) return true;
  return std::any_of(record.variants().begin(), record.variants().end(),
                     [&](const XmlRecord& variant) { return writes_path(variant, path); });
}

}  // namespace

MappedFieldCheck::MappedFieldCheck(const XmlRecord& feed_record,
                                   std::span<const FieldMappingRecord> mappings) {
  for (const KeptTarget& kept : kKeptTargets) {
    const auto mapping =
        std::find_if(mappings.begin(), mappings.end(), [&](const FieldMappingRecord& candidate) {
          return candidate.target_field == kept.target &&
                 !shared::trim_whitespace(candidate.source_field_path).empty();
        });
    if (mapping == mappings.end()) continue;
    std::string path(shared::trim_whitespace(mapping->source_field_path));
    if (kept.target == "stock_quantity" && writes_path(feed_record, path)) continue;
    mapped_.push_back({std::string(kept.target), std::string(kept.label), std::move(path)});
  }
}

std::vector<MissingMappedField> MappedFieldCheck::missing(const NormalizedRecord& variant) const {
  std::vector<MissingMappedField> missing;
  for (const MissingMappedField& field : mapped_) {
    if (!normalized_value(variant, field.target)) missing.push_back(field);
  }
  return missing;
}

std::string missing_field_warning(const MissingMappedField& field, bool value_kept) {
  return fmt::format("{} alanı ({}) kayıtta yok veya boş{}", field.label, field.path,
                     value_kept ? "; kayıtlı değer korundu." : ".");
}

std::string missing_field_run_warning(const MissingMappedField& field, std::size_t records) {
  return fmt::format(
      "Eşlenen {} alanı ({}) {} kayıtta yok veya boş geldi; var olan varyantlar kayıtlı değerini "
      "korudu. Tedarikçi alanın adını değiştirdiyse alan eşleştirmesini güncelleyin.",
      field.label, field.path, records);
}

}  // namespace kalvento::core::import
