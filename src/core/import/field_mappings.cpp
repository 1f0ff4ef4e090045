/*
 * Settles which target fields a mapping may name and brings mappings from two places into one
 * form. Stored ones are read by get_field_mapping_records as they are. Those of a request pass
 * through from_json and then mapping_items_to_records, which trims, checks and thins them out.
 * Both ways end in FieldMappingRecord, so later steps need not know where a mapping came from.
 */
#include "core/import/field_mappings.h"

#include <SQLiteCpp/Statement.h>
#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <set>

#include "core/database/sql_values.h"
#include "core/shared/json_fields.h"
#include "core/shared/trim.h"
#include "platform/user_error.h"

namespace kalvento::core::import {
namespace {

// The size is written out and must follow the list. A count larger than the number of names leaves
// empty entries at the end, and the empty name would then pass as an allowed target.
constexpr std::array<std::string_view, 17> kProductTargets = {"name",
                                                              "description",
                                                              "brand",
                                                              "category_path",
                                                              "group_code",
                                                              "external_product_code",
                                                              "image_url",
                                                              "image_url_2",
                                                              "image_url_3",
                                                              "image_url_4",
                                                              "image_url_5",
                                                              "cargo_company",
                                                              "cargo_payment_type",
                                                              "shipping_time_days",
                                                              "warranty_period_months",
                                                              "origin_country",
                                                              "product_condition"};

// No name stands in both lists. is_variant_scoped_target looks only in this one, so moving a name
// between the lists changes its scope while it stays allowed.
constexpr std::array<std::string_view, 18> kVariantTargets = {"external_variant_code",
                                                              "sku",
                                                              "barcode",
                                                              "gtin",
                                                              "stock_quantity",
                                                              "sale_price",
                                                              "purchase_price",
                                                              "currency",
                                                              "tax_rate",
                                                              "desi",
                                                              "weight",
                                                              "option_1_name",
                                                              "option_1_value",
                                                              "option_2_name",
                                                              "option_2_value",
                                                              "option_3_name",
                                                              "option_3_value",
                                                              "variant_image_url"};

template <std::size_t N>
bool contains(const std::array<std::string_view, N>& names, std::string_view name) {
  // The comparison is exact, so "SKU" or a name with blanks around it is not found; callers trim
  // first.
  return std::find(names.begin(), names.end(), name) != names.end();
}

// Text made only of whitespace becomes none, so a blank default counts as no default at all.
std::optional<std::string> trimmed_or_none(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  const std::string_view trimmed = shared::trim_whitespace(*text);
  if (trimmed.empty()) return std::nullopt;
  return std::string(trimmed);
}

}  // namespace

bool is_allowed_target_field(std::string_view name) {
  return contains(kProductTargets, name) || contains(kVariantTargets, name);
}

bool is_variant_scoped_target(std::string_view name) { return contains(kVariantTargets, name); }

std::vector<FieldMappingRecord> get_field_mapping_records(const database::PoolHandle& db,
                                                          std::int64_t source_id) {
  database::PooledConnection connection = db->acquire();
  // Rows are returned without the trimming, target check or removal of repeats that
  // mapping_items_to_records applies to request items.
  SQLite::Statement query(*connection, R"sql(
SELECT source_field_path, target_field, default_value
FROM xml_field_mappings WHERE xml_source_id = ?1 ORDER BY id ASC)sql");
  query.bind(1, source_id);
  std::vector<FieldMappingRecord> mappings;
  while (query.executeStep()) {
    mappings.push_back({database::text_column(query, "source_field_path"),
                        database::text_column(query, "target_field"),
                        database::optional_text_column(query, "default_value")});
  }
  return mappings;
}

void from_json(const nlohmann::json& in, SaveFieldMappingItem& item) {
  using shared::optional_field;
  using shared::required_field;
  item.source_field_path = required_field<std::string>(in, "source_field_path");
  item.target_field = required_field<std::string>(in, "target_field");
  item.transform_type = optional_field<std::string>(in, "transform_type");
  item.default_value = optional_field<std::string>(in, "default_value");
  item.is_required = required_field<bool>(in, "is_required");
}

// Goes through the items in their order and keeps at most one record per target. Blank, repeated
// and empty items are passed over quietly, while an unknown target ends the whole conversion with
// an error.
std::vector<FieldMappingRecord> mapping_items_to_records(
    const std::vector<SaveFieldMappingItem>& items) {
  std::vector<FieldMappingRecord> records;
  std::set<std::string, std::less<>> claimed;
  for (const SaveFieldMappingItem& item : items) {
    // The trimmed views point into the item, which lives in the caller's list; the set and the
    // records take copies.
    const std::string_view target = shared::trim_whitespace(item.target_field);
    if (target.empty()) continue;
    // Checked before the repeat test and before the path, so an unsupported name is reported even
    // on an item that has neither path nor default.
    if (!is_allowed_target_field(target)) {
      throw UserError(fmt::format("Desteklenmeyen hedef alan: {}", target));
    }
    // The first item naming a target claims it: of two items for "barcode" with different paths,
    // the first path is used. The claim is made before the next check, so an item dropped there
    // still holds its target.
    if (!claimed.emplace(target).second) continue;
    const std::string_view path = shared::trim_whitespace(item.source_field_path);
    std::optional<std::string> default_value = trimmed_or_none(item.default_value);
    // One of the two is enough. An item with only a default is kept with an empty path, and one
    // with only a path has no default.
    if (path.empty() && !default_value) continue;
    records.push_back({std::string(path), std::string(target), std::move(default_value)});
  }
  // Also reached when items were sent but each was passed over above, so a caller that gets a list
  // back has at least one mapping.
  if (records.empty()) throw UserError("Simülasyon için en az bir alan eşleştirmesi gerekir.");
  return records;
}

}  // namespace kalvento::core::import
