/*
 * Finds the mapped fields that a feed record came without and words the warnings about them. The
 * constructor boils the mappings down to trimmed paths once, and the const checks then hold each
 * normalised record, and for variants its raw element, against those paths. Stock goes one of two
 * ways, chosen by whether the feed as a whole writes its element, so a single check object reports
 * it through one of its methods and not both.
 */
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

// The order here is the order in which missing() lists its fields.
constexpr KeptTarget kKeptTargets[] = {
    {"sale_price", "Fiyat"}, {"sku", "SKU"}, {"barcode", "Barkod"}, {"stock_quantity", "Stok"}};
// Order matters: missing_product_key() tries the group code before the product code.
constexpr KeptTarget kProductKeys[] = {{"group_code", "Grup kodu"},
                                       {"external_product_code", "Ürün kodu"}};

}  // namespace

std::optional<std::string> mapped_path(std::span<const FieldMappingRecord> mappings,
                                       std::string_view target) {
  const auto mapping =
      std::find_if(mappings.begin(), mappings.end(), [&](const FieldMappingRecord& candidate) {
        // A mapping with a blank path is passed over, so a later mapping of the same target that
        // has one still counts.
        return candidate.target_field == target &&
               !shared::trim_whitespace(candidate.source_field_path).empty();
      });
  if (mapping == mappings.end()) return std::nullopt;
  return std::string(shared::trim_whitespace(mapping->source_field_path));
}

bool writes_path(const XmlRecord& record, std::string_view path) {
  if (record.writes(path)) return true;
  return std::any_of(record.variants().begin(), record.variants().end(),
                     [&](const XmlRecord& variant) { return writes_path(variant, path); });
}

MappedFieldCheck::MappedFieldCheck(std::span<const FieldMappingRecord> mappings,
                                   const FeedWideFields& feed) {
  for (const KeptTarget& kept : kKeptTargets) {
    std::optional<std::string> path = mapped_path(mappings, kept.target);
    if (!path) continue;
    // The stock element is missing only when the whole feed lacks it; elsewhere, a record that
    // writes it empty says 0, and one without it says nothing.
    if (kept.target == "stock_quantity" && feed.stock_written) {
      // Keeping stock out of `mapped_` stops missing() from reporting it; absent_stock() answers
      // for it instead. When the feed writes no stock, `stock_path_` stays empty and
      // absent_stock() answers none.
      stock_path_ = std::move(*path);
      continue;
    }
    mapped_.push_back({std::string(kept.target), std::string(kept.label), std::move(*path)});
  }
  for (const KeptTarget& key : kProductKeys) {
    if (std::optional<std::string> path = mapped_path(mappings, key.target)) {
      keys_.push_back({std::string(key.target), std::string(key.label), std::move(*path)});
    }
  }
}

std::vector<MissingMappedField> MappedFieldCheck::missing(const NormalizedRecord& variant,
                                                          const XmlRecord& element,
                                                          bool sku_from_barcode) const {
  std::vector<MissingMappedField> missing;
  for (const MissingMappedField& field : mapped_) {
    const bool lacking =
        !normalized_value(variant, field.target) ||
        (field.target == "sku" && sku_from_barcode && element.value(field.path) == nullptr);
    if (lacking) missing.push_back(field);
  }
  return missing;
}

std::optional<std::string> MappedFieldCheck::absent_stock(const NormalizedRecord& variant,
                                                          const XmlRecord& element) const {
  // An element written blank ends here too, so it gets no absent-stock warning.
  if (!stock_path_ || normalized_value(variant, "stock_quantity") || element.writes(*stock_path_)) {
    return std::nullopt;
  }
  return stock_path_;
}

std::optional<MissingMappedField> MappedFieldCheck::missing_product_key(
    const NormalizedRecord& product) const {
  for (const KeptTarget& key : kProductKeys) {
    // Either key present settles it, but a mapped group code that is lacking is returned before
    // the product code is looked at, even if the record holds one.
    if (normalized_value(product, key.target)) return std::nullopt;
    const auto mapped = std::find_if(keys_.begin(), keys_.end(),
                                     [&](const auto& field) { return field.target == key.target; });
    if (mapped != keys_.end()) return *mapped;
  }
  return std::nullopt;
}

std::string missing_field_warning(const MissingMappedField& field, bool value_kept) {
  return fmt::format("{} alanı ({}) kayıtta yok veya boş{}", field.label, field.path,
                     value_kept ? "; kayıtlı değer korundu." : ".");
}

std::string absent_stock_warning(std::string_view path) {
  return fmt::format("Stok alanı ({}) kayıtta yok; stok 0 yazıldı.", path);
}

std::string missing_field_run_warning(const MissingMappedField& field, std::size_t records) {
  // Product keys need their own ending: without them the variants stayed with their stored
  // products, while other fields kept a stored value.
  const bool product_key = field.target == "group_code" || field.target == "external_product_code";
  return fmt::format(
      "Eşlenen {} alanı ({}) {} kayıtta yok veya boş geldi; var olan varyantlar {}. Tedarikçi "
      "alanın adını değiştirdiyse alan eşleştirmesini güncelleyin.",
      field.label, field.path, records,
      product_key ? "kayıtlı ürünlerinde kaldı" : "kayıtlı değerini korudu");
}

}  // namespace kalvento::core::import
