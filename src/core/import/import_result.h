#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "core/import/normalized_record.h"
#include "core/price_stock/change_summary.h"

namespace kalvento::core::import {

// What became of one record of an import run.
struct ImportItemResult {
  std::string status;                  // "success", "skipped" or "failed"
  std::optional<std::string> outcome;  // "created", "updated" or "skipped"; none when failed
  std::optional<std::string> product_name;
  std::optional<std::string> external_product_code;
  std::optional<std::string> external_variant_code;
  std::optional<std::string> group_code;
  std::optional<std::string> message;
  // The product the record was written to; none unless it succeeded. Records of one product (one
  // row per variant) share it, so a list can show products rather than rows.
  std::optional<std::int64_t> product_id;
};

// The item of a record before it is imported: the status and message given, the name and codes
// of the normalised record (trimmed; none when blank), no outcome.
ImportItemResult import_item_result_from_normalized(std::string status,
                                                    const NormalizedRecord& record,
                                                    std::optional<std::string> message);

// What the missing-product policy found and did after a run.
struct MissingProductSummary {
  std::uint64_t previous_product_count = 0;
  std::uint64_t xml_product_count = 0;
  std::uint64_t missing_products = 0;
  std::uint64_t missing_variants = 0;
  std::uint64_t passive_products = 0;
  std::uint64_t stock_zero_variants = 0;
  std::uint64_t marketplace_jobs_queued = 0;
  bool safety_blocked = false;
  std::optional<std::string> message;
};

// One finished import run.
struct ImportResult {
  std::int64_t batch_id = 0;
  std::uint64_t total_items = 0;
  std::uint64_t imported_items = 0;
  std::uint64_t failed_items = 0;
  std::uint64_t created_items = 0;
  std::uint64_t updated_items = 0;
  std::uint64_t skipped_items = 0;
  std::string product_node_path;
  std::optional<std::string> first_error_message;
  // What the run could read only in part, for the whole feed (each record's own warnings are in
  // its item's message).
  std::vector<std::string> warnings;
  std::vector<ImportItemResult> items;
  // Says that `items` lists only some of the records, which and why; none when it lists all.
  std::optional<std::string> items_note;
  MissingProductSummary missing_summary;
  price_stock::PriceStockChangeSummary price_stock_summary;
  // The products the records that succeeded were written to, counted once however many records
  // (variant rows) each took: the ones the run inserted, and the ones the catalog held before.
  std::uint64_t created_products = 0;
  std::uint64_t updated_products = 0;
};

nlohmann::ordered_json to_json(const ImportItemResult& item);
nlohmann::ordered_json to_json(const MissingProductSummary& summary);
nlohmann::ordered_json to_json(const ImportResult& result);

}  // namespace kalvento::core::import
