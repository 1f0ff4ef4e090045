#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "core/database/connection.h"

namespace kalvento::core::price_stock {

// Filters of the change list; every key may be absent.
struct ListXmlPriceStockChangesRequest {
  std::optional<std::int64_t> xml_source_id;
  std::optional<std::string> status;       // absent: "pending"; blank or "all": every status
  std::optional<std::string> change_type;  // absent, blank or "all": every type
  std::optional<std::int64_t> limit;       // absent: 200; else 20 to 1000
};

void from_json(const nlohmann::json& in, ListXmlPriceStockChangesRequest& request);

// A detected price or stock change with its product, its queued job and the product's last price
// and stock results on the marketplaces.
struct XmlPriceStockChangeDto {
  std::int64_t id = 0;
  std::optional<std::int64_t> xml_source_id;
  std::optional<std::string> xml_source_name;
  std::optional<std::string> supplier_name;
  std::int64_t product_id = 0;
  std::string product_name;
  std::optional<std::int64_t> variant_id;
  std::optional<std::string> sku;
  std::optional<std::string> barcode;
  std::optional<std::string> external_variant_code;
  std::string change_type;
  std::optional<double> old_sale_price;
  std::optional<double> new_sale_price;
  std::optional<std::int64_t> old_stock_quantity;
  std::optional<std::int64_t> new_stock_quantity;
  std::optional<std::string> old_currency;
  std::optional<std::string> new_currency;
  std::string status;
  std::string detected_at;
  std::optional<std::string> processed_at;
  std::optional<std::string> marketplace_summary;
  std::optional<std::string> last_price_stock_status;
  std::optional<std::string> last_price_stock_message;
  std::optional<std::string> last_price_stock_batch_id;
  std::optional<std::string> last_price_stock_batch_status;
  std::optional<std::string> last_price_stock_synced_at;
  std::optional<std::int64_t> queued_job_id;
  std::optional<std::string> queued_job_status;
  std::optional<std::string> queued_job_message;
  std::optional<std::string> queued_job_updated_at;
  std::optional<std::int64_t> queued_job_attempt_count;
  std::optional<std::int64_t> queued_job_max_attempts;
};

void to_json(nlohmann::ordered_json& out, const XmlPriceStockChangeDto& change);

// One event in the history of a change.
struct XmlPriceStockChangeHistoryDto {
  std::int64_t id = 0;
  std::int64_t change_id = 0;
  std::int64_t product_id = 0;
  std::optional<std::int64_t> variant_id;
  std::optional<std::int64_t> job_id;
  std::optional<std::int64_t> marketplace_id;
  std::optional<std::string> marketplace_name;
  std::string event_type;
  std::string status;
  std::optional<std::string> message;
  std::optional<std::string> batch_id;
  std::optional<std::string> batch_status;
  std::string created_at;
};

void to_json(nlohmann::ordered_json& out, const XmlPriceStockChangeHistoryDto& event);

// The newest changes (by detection time, then id) that pass the filters, at most the limit.
std::vector<XmlPriceStockChangeDto> list_xml_price_stock_changes(
    const database::PoolHandle& db, const ListXmlPriceStockChangesRequest& request);

// The change's newest 100 events ("Geçersiz değişim kaydı." for an id below 1).
std::vector<XmlPriceStockChangeHistoryDto> list_xml_price_stock_change_history(
    const database::PoolHandle& db, std::int64_t change_id);

}  // namespace kalvento::core::price_stock
