#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "core/database/connection.h"

namespace kalvento::core::orders {

// The counters of the order and invoice workflow with the newest orders and invoices, for the
// orders screen. Reads only.

struct OrderSummaryDto {
  std::int64_t id = 0;
  std::string marketplace_name;
  std::string marketplace_order_id;
  std::optional<std::string> order_number;
  std::string status;
  std::string invoice_status;
  double gross_total = 0;
  std::string currency;
  std::optional<std::string> ordered_at;
  std::string updated_at;
  std::int64_t item_count = 0;
  std::int64_t matched_item_count = 0;  // lines linked to a local product or variant
  bool invoice_is_test = false;         // an invoice of it came from the built-in test provider
  bool invoice_link_prepared_locally = false;  // its "submitted" link was only prepared
};

struct InvoiceSummaryDto {
  std::int64_t id = 0;
  std::int64_t order_id = 0;
  std::string marketplace_name;
  std::string marketplace_order_id;
  std::optional<std::string> provider_code;
  std::string invoice_type;
  std::optional<std::string> invoice_number;
  std::string status;
  std::optional<std::string> marketplace_submission_status;
  std::optional<std::string> issued_at;
  std::string updated_at;
  bool is_test = false;                // issued by the built-in test provider
  bool link_prepared_locally = false;  // "submitted" with a locally made result, nothing sent
};

struct OrdersInvoicesOverviewDto {
  std::int64_t order_count = 0;
  std::int64_t pending_invoice_count = 0;
  std::int64_t invoice_count = 0;
  std::int64_t draft_invoice_count = 0;
  // Issued invoices with a number and a link whose link has not reached the marketplace.
  std::int64_t pending_marketplace_submission_count = 0;
  std::int64_t submitted_invoice_count = 0;
  std::vector<OrderSummaryDto> recent_orders;      // the 20 newest by order time
  std::vector<InvoiceSummaryDto> recent_invoices;  // the 20 newest by issue time
};

void to_json(nlohmann::ordered_json& out, const OrderSummaryDto& order);
void to_json(nlohmann::ordered_json& out, const InvoiceSummaryDto& invoice);
void to_json(nlohmann::ordered_json& out, const OrdersInvoicesOverviewDto& overview);

OrdersInvoicesOverviewDto orders_invoices_overview(const database::PoolHandle& db);

}  // namespace kalvento::core::orders
