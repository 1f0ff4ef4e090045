#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/database/connection.h"

namespace kalvento::core::import {

// One field mapping as the import engine uses it: the record path whose value fills a target
// field of the vocabulary, and the value to use when the path yields none.
struct FieldMappingRecord {
  std::string source_field_path;  // may be empty when a default is given
  std::string target_field;
  std::optional<std::string> default_value;
};

// Whether `name` is one of the 35 target fields a mapping may fill (exact, case-sensitive).
bool is_allowed_target_field(std::string_view name);

// Whether `name` is one of the 18 target fields that describe a variant rather than its product:
// codes, barcode, GTIN, stock, prices, currency, tax rate, desi, weight, the three option pairs
// and the variant image.
bool is_variant_scoped_target(std::string_view name);

// The source's mappings in the order they were saved (by id); empty when it has none.
std::vector<FieldMappingRecord> get_field_mapping_records(const database::PoolHandle& db,
                                                          std::int64_t source_id);

// One mapping as the field mapping step sends it.
struct SaveFieldMappingItem {
  std::string source_field_path;
  std::string target_field;
  std::optional<std::string> transform_type;
  std::optional<std::string> default_value;
  bool is_required = false;
};

void from_json(const nlohmann::json& in, SaveFieldMappingItem& item);

// Unsaved mapping items as records, doubtful ones skipped rather than refused: an item with a
// blank target, an item whose trimmed target an earlier item claimed, and an item with neither
// path nor default (it still claims its target). Paths, targets and defaults are trimmed; a blank
// default is none. A target outside the vocabulary fails with "Desteklenmeyen hedef alan: {}",
// no record at all with "Simülasyon için en az bir alan eşleştirmesi gerekir.".
std::vector<FieldMappingRecord> mapping_items_to_records(
    const std::vector<SaveFieldMappingItem>& items);

}  // namespace kalvento::core::import
