/*
 * Builds the answer's item for a record from its normalised values, and turns a finished run into
 * the JSON that reports it. The run's overload calls those for the items and the missing-product
 * summary, so their objects nest inside its own. The ordered JSON type keeps the keys in the order
 * written here.
 */
#include "core/import/import_result.h"

#include "core/shared/json_fields.h"

namespace kalvento::core::import {

using shared::optional_json;

// The import run calls this with "pending" before it touches the catalog, then replaces status,
// outcome and message once the record's fate is known. `product_id` is not set here and so starts
// as none; the run fills it in only after the record's savepoint is released.
ImportItemResult import_item_result_from_normalized(std::string status,
                                                    const NormalizedRecord& record,
                                                    std::optional<std::string> message) {
  return {.status = std::move(status),
          .outcome = std::nullopt,
          .product_name = normalized_value(record, "name"),
          .external_product_code = normalized_value(record, "external_product_code"),
          .external_variant_code = normalized_value(record, "external_variant_code"),
          .group_code = normalized_value(record, "group_code"),
          .message = std::move(message)};
}

nlohmann::ordered_json to_json(const ImportItemResult& item) {
  // A braced list of pairs that each start with a string becomes a JSON object. Every key is
  // written even when its optional holds nothing, so readers can count on the same set of keys.
  return {{"status", item.status},
          {"outcome", optional_json(item.outcome)},
          {"product_name", optional_json(item.product_name)},
          {"external_product_code", optional_json(item.external_product_code)},
          {"external_variant_code", optional_json(item.external_variant_code)},
          {"group_code", optional_json(item.group_code)},
          {"message", optional_json(item.message)},
          {"product_id", optional_json(item.product_id)}};
}

// When the feed broke off part-way, the run fills in only the two product counts, `safety_blocked`
// and the message; the other counts are then 0 because the policy did not run.
nlohmann::ordered_json to_json(const MissingProductSummary& summary) {
  return {{"previous_product_count", summary.previous_product_count},
          {"xml_product_count", summary.xml_product_count},
          {"missing_products", summary.missing_products},
          {"missing_variants", summary.missing_variants},
          {"passive_products", summary.passive_products},
          {"stock_zero_variants", summary.stock_zero_variants},
          {"marketplace_jobs_queued", summary.marketplace_jobs_queued},
          {"safety_blocked", summary.safety_blocked},
          {"message", optional_json(summary.message)}};
}

nlohmann::ordered_json to_json(const ImportResult& result) {
  // Starts as an explicit array, so that a run with no listed items gives [] rather than null. The
  // loop is needed because these overloads return their JSON, while the library's own conversion
  // looks for one that fills a reference.
  nlohmann::ordered_json items = nlohmann::ordered_json::array();
  for (const ImportItemResult& item : result.items) items.push_back(to_json(item));
  return {{"batch_id", result.batch_id},
          {"total_items", result.total_items},
          {"imported_items", result.imported_items},
          {"failed_items", result.failed_items},
          {"created_items", result.created_items},
          {"updated_items", result.updated_items},
          {"skipped_items", result.skipped_items},
          {"product_node_path", result.product_node_path},
          {"first_error_message", optional_json(result.first_error_message)},
          {"warnings", result.warnings},
          {"items", std::move(items)},
          {"items_note", optional_json(result.items_note)},
          {"missing_summary", to_json(result.missing_summary)},
          {"price_stock_summary", to_json(result.price_stock_summary)},
          {"created_products", result.created_products},
          {"updated_products", result.updated_products}};
}

}  // namespace kalvento::core::import
