#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/import/field_mappings.h"
#include "core/import/normalized_record.h"
#include "core/import/xml_record.h"

namespace kalvento::core::import {

// The path of the variant elements nested in a product element, from the source's mappings: the
// deepest parent path that every variant-level mapping below the product element shares, else
// infer_nested_variant_path_by_alias. A path that the answer gives starts with "/".
std::optional<std::string> infer_nested_variant_path(std::span<const FieldMappingRecord> mappings,
                                                     std::string_view product_node_path);

// The first element below the product element, in mapping order, whose name folds to a variant
// word ("variants", "varyant", "secenekler", "item" and the like).
std::optional<std::string> infer_nested_variant_path_by_alias(
    std::span<const FieldMappingRecord> mappings, std::string_view product_node_path);

// Where a nested variant's record came from: its first nested element (in the product's
// XmlRecord, which must outlive it), and whether its SKU is its barcode standing in for an
// element that holds none.
struct NestedVariantOrigin {
  const XmlRecord* element = nullptr;
  bool sku_from_barcode = false;
};

// The records of build_nested_variant_normalized_records, each with its origin.
struct NestedVariants {
  std::vector<NormalizedRecord> records;
  std::vector<NestedVariantOrigin> origins;  // one per record
};

NestedVariants build_nested_variants(const NormalizedRecord& product, const XmlRecord& record,
                                     std::span<const FieldMappingRecord> mappings);

// One normalised record per distinct variant among the product record's nested variant records
// (none for a product without them), in the order each variant was first met. Each starts from the
// product's normalised record, takes what the mappings find in its own element, and fills the
// typical variant fields (codes, barcode, stock, prices, options, image) that no mapped element of
// its own gave from common Turkish and English element names. Nested elements with one identity
// (variant code, SKU, barcode, options or, lacking all, their position; text that could not be
// decoded is none of them) merge: the first keeps its values and gains what it lacked.
std::vector<NormalizedRecord> build_nested_variant_normalized_records(
    const NormalizedRecord& product, const XmlRecord& record,
    std::span<const FieldMappingRecord> mappings);

}  // namespace kalvento::core::import
