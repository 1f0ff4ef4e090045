#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "core/database/connection.h"

namespace kalvento::core::orders {

// One order with its lines, and what would stop an invoice draft for it. Reads only.

struct MarketplaceOrderItemDto {
  std::int64_t id = 0;
  std::optional<std::int64_t> product_id;
  std::optional<std::int64_t> variant_id;
  std::optional<std::string> marketplace_line_id;
  std::optional<std::string> sku;
  std::optional<std::string> barcode;
  std::string product_name;
  std::int64_t quantity = 0;
  double unit_price = 0;
  std::optional<double> tax_rate;
  double tax_amount = 0;
  double line_total = 0;
  std::optional<std::string> matched_product_name;
  std::optional<std::string> matched_variant_sku;
};

// The buyer's tax number is left out.
struct MarketplaceOrderDetailDto {
  std::int64_t id = 0;
  std::string marketplace_name;
  std::string marketplace_order_id;
  std::optional<std::string> order_number;
  std::string status;
  std::string invoice_status;
  std::optional<std::string> buyer_name;
  std::optional<std::string> buyer_email;
  std::optional<std::string> buyer_phone;
  std::optional<std::string> shipping_address;
  std::optional<std::string> billing_address;
  double gross_total = 0;
  double tax_total = 0;
  double discount_total = 0;
  std::string currency;
  std::optional<std::string> ordered_at;
  std::string updated_at;
  std::vector<MarketplaceOrderItemDto> items;   // in the order the marketplace delivered them
  std::vector<std::string> readiness_messages;  // the draft's missing fields; empty: ready
};

void to_json(nlohmann::ordered_json& out, const MarketplaceOrderItemDto& item);
void to_json(nlohmann::ordered_json& out, const MarketplaceOrderDetailDto& detail);

// "Sipariş bulunamadı." for an id without an order.
MarketplaceOrderDetailDto marketplace_order_detail(const database::PoolHandle& db,
                                                   std::int64_t order_id);

}  // namespace kalvento::core::orders
