/*
 * Maps the publishing requests and results to and from JSON through the from_json and to_json
 * hooks that nlohmann::json finds by argument-dependent lookup, which is why they live in the
 * namespace of their types. Requests are read from plain json, while answers are written to
 * ordered_json, which keeps keys in the order of insertion. The matrix is written from the outside
 * in: it converts its products, each product its cells, and each cell begins with its column.
 */
#include "core/publishing/publication_records.h"

#include "core/shared/json_fields.h"

namespace kalvento::core::publishing {

using nlohmann::ordered_json;
using shared::optional_field;
using shared::optional_json;
using shared::required_field;

// Only the marketplace is demanded. Status and limit are carried over without being interpreted,
// and stay optional so that the receiver can tell an absent filter from a given one.
void from_json(const nlohmann::json& in, ListMarketplacePublishSyncsRequest& request) {
  request.marketplace_id = required_field<std::int64_t>(in, "marketplace_id");
  request.status = optional_field<std::string>(in, "status");
  request.limit = optional_field<std::int64_t>(in, "limit");
}

// The flag is a boolean on the way in but an integer in the records written below: a client sends
// true here and reads a managed row back as 1.
void from_json(const nlohmann::json& in, UpdateProductMarketplaceManagementRequest& request) {
  request.sync_id = required_field<std::int64_t>(in, "sync_id");
  request.is_managed = required_field<bool>(in, "is_managed");
  request.note = optional_field<std::string>(in, "note");
}

void to_json(ordered_json& out, const ProductMarketplaceSyncDto& sync) {
  // nlohmann turns a braced list into an object only when each entry is a pair that starts with a
  // string; one entry of another shape would make the whole value an array. Optional fields go
  // through optional_json and keep their key even when they hold nothing.
  out = ordered_json{
      {"id", sync.id},
      {"product_id", sync.product_id},
      {"marketplace_id", sync.marketplace_id},
      {"marketplace_name", sync.marketplace_name},
      {"marketplace_code", sync.marketplace_code},
      {"external_product_id", optional_json(sync.external_product_id)},
      {"marketplace_sale_price", optional_json(sync.marketplace_sale_price)},
      {"marketplace_stock_quantity", optional_json(sync.marketplace_stock_quantity)},
      {"marketplace_currency", optional_json(sync.marketplace_currency)},
      {"marketplace_listing_status", optional_json(sync.marketplace_listing_status)},
      {"marketplace_last_seen_at", optional_json(sync.marketplace_last_seen_at)},
      {"is_managed", sync.is_managed},
      {"sale_closed", sync.sale_closed},
      {"management_note", optional_json(sync.management_note)},
      {"management_updated_at", optional_json(sync.management_updated_at)},
      {"last_publish_status", optional_json(sync.last_publish_status)},
      {"last_publish_message", optional_json(sync.last_publish_message)},
      {"last_published_at", optional_json(sync.last_published_at)},
      {"last_publish_batch_id", optional_json(sync.last_publish_batch_id)},
      {"last_publish_batch_status", optional_json(sync.last_publish_batch_status)},
      {"last_publish_batch_checked_at", optional_json(sync.last_publish_batch_checked_at)},
      {"last_price_stock_status", optional_json(sync.last_price_stock_status)},
      {"last_price_stock_message", optional_json(sync.last_price_stock_message)},
      {"last_price_stock_synced_at", optional_json(sync.last_price_stock_synced_at)},
      {"last_price_stock_batch_id", optional_json(sync.last_price_stock_batch_id)},
      {"last_price_stock_batch_status", optional_json(sync.last_price_stock_batch_status)},
      {"last_price_stock_batch_checked_at", optional_json(sync.last_price_stock_batch_checked_at)},
      {"updated_at", sync.updated_at}};
}

// Shares its key names with the fuller record above for the fields both have, adds the product's
// name, brand and category, and leaves out management, price and stock.
void to_json(ordered_json& out, const MarketplacePublishSyncDto& sync) {
  out = ordered_json{
      {"id", sync.id},
      {"product_id", sync.product_id},
      {"marketplace_id", sync.marketplace_id},
      {"product_name", sync.product_name},
      {"brand", optional_json(sync.brand)},
      {"category_path", optional_json(sync.category_path)},
      {"marketplace_name", sync.marketplace_name},
      {"marketplace_code", sync.marketplace_code},
      {"external_product_id", optional_json(sync.external_product_id)},
      {"last_publish_status", optional_json(sync.last_publish_status)},
      {"last_publish_message", optional_json(sync.last_publish_message)},
      {"last_published_at", optional_json(sync.last_published_at)},
      {"last_publish_batch_id", optional_json(sync.last_publish_batch_id)},
      {"last_publish_batch_status", optional_json(sync.last_publish_batch_status)},
      {"last_publish_batch_checked_at", optional_json(sync.last_publish_batch_checked_at)},
      {"updated_at", sync.updated_at}};
}

// Serves the matrix header and also opens each cell, so a key added here shows up in both places.
void to_json(ordered_json& out, const MarketplacePublicationColumnDto& column) {
  out = ordered_json{{"marketplace_id", column.marketplace_id},
                     {"marketplace_code", column.marketplace_code},
                     {"marketplace_name", column.marketplace_name},
                     {"account_id", column.account_id},
                     {"account_name", column.account_name}};
}

void to_json(ordered_json& out, const MarketplacePublicationCellDto& cell) {
  // Has to come first: it assigns a whole new object to out and would wipe keys written before it.
  // The result is flat, with account_id and account_name followed directly by sync_id, and no
  // nested column object.
  to_json(out, cell.column);
  out["sync_id"] = optional_json(cell.sync_id);
  out["external_product_id"] = optional_json(cell.external_product_id);
  out["marketplace_sale_price"] = optional_json(cell.marketplace_sale_price);
  out["marketplace_stock_quantity"] = optional_json(cell.marketplace_stock_quantity);
  out["marketplace_currency"] = optional_json(cell.marketplace_currency);
  out["marketplace_listing_status"] = optional_json(cell.marketplace_listing_status);
  out["marketplace_last_seen_at"] = optional_json(cell.marketplace_last_seen_at);
  // An empty cell writes 1 here and false for sale_closed, the defaults of its struct, so these
  // two do not tell a stored row from a missing one; sync_id does.
  out["is_managed"] = cell.is_managed;
  out["sale_closed"] = cell.sale_closed;
  out["last_publish_status"] = optional_json(cell.last_publish_status);
  out["last_publish_message"] = optional_json(cell.last_publish_message);
  out["last_published_at"] = optional_json(cell.last_published_at);
  out["last_price_stock_status"] = optional_json(cell.last_price_stock_status);
  out["last_price_stock_message"] = optional_json(cell.last_price_stock_message);
  out["last_price_stock_synced_at"] = optional_json(cell.last_price_stock_synced_at);
  out["updated_at"] = optional_json(cell.updated_at);
  out["publish_job_id"] = optional_json(cell.publish_job_id);
}

// Counts are plain numbers and come out as 0 for a product without variants, while prices and
// currency are optional. The cell vector is converted element by element with the hook above, in
// column order, and an empty one becomes [].
void to_json(ordered_json& out, const MarketplacePublicationProductDto& product) {
  out = ordered_json{{"product_id", product.product_id},
                     {"product_name", product.product_name},
                     {"brand", optional_json(product.brand)},
                     {"category_path", optional_json(product.category_path)},
                     {"sku", optional_json(product.sku)},
                     {"barcode", optional_json(product.barcode)},
                     {"variant_count", product.variant_count},
                     {"total_stock", product.total_stock},
                     {"min_sale_price", optional_json(product.min_sale_price)},
                     {"max_sale_price", optional_json(product.max_sale_price)},
                     {"currency", optional_json(product.currency)},
                     {"status", product.status},
                     {"marketplaces", product.marketplaces}};
}

// Both keys are present even when their lists are empty. The cell at index 2 of a product belongs
// to the entry at index 2 of columns, and its repeated account_id allows the same match without
// counting.
void to_json(ordered_json& out, const MarketplacePublicationMatrixDto& matrix) {
  out = ordered_json{{"columns", matrix.columns}, {"products", matrix.products}};
}

}  // namespace kalvento::core::publishing
