#pragma once

#include <SQLiteCpp/Database.h>

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/database/connection.h"
#include "core/shared/outcome.h"

namespace kalvento::core::invoices {

// The first step from an imported order to its invoice: a draft that records that the order is
// to be invoiced, with which invoice type and, when one is active, which provider. The draft
// holds no amounts or lines; issuing reads the order again. One invoice per order.

// What a draft needs of its order.
struct InvoiceDraftReadinessRow {
  std::optional<std::string> buyer_name;
  std::optional<std::string> shipping_address;
  std::optional<std::string> billing_address;
  std::string currency;
  double gross_total = 0;
  std::int64_t item_count = 0;
  std::int64_t invalid_item_count = 0;  // lines is_invalid_invoice_line refuses
};

// A line that cannot go on an invoice: a blank product name, a quantity below 1, or a unit price or
// line total that is not positive.
bool is_invalid_invoice_line(std::string_view product_name, std::int64_t quantity,
                             double unit_price, double line_total);

// The labels of what stops a draft, in a fixed order; empty when the order can be drafted.
std::vector<std::string> invoice_draft_readiness_errors(const InvoiceDraftReadinessRow& row);

struct InvoiceDraftRequest {
  std::int64_t order_id = 0;
  std::string invoice_type;
  std::optional<std::string> provider_code;
};

struct InvoiceDraft {
  std::int64_t order_id = 0;
  std::string invoice_type;                  // trimmed
  std::optional<std::string> provider_code;  // trimmed; none for a blank one
  std::string status = "draft";
  std::string marketplace_submission_status = "not_submitted";
};

// The draft record of a request, checked; touches no database.
class InvoiceEngine {
 public:
  static InvoiceDraft create_draft(const InvoiceDraftRequest& request);
};

struct InvoiceDraftResultDto {
  std::int64_t invoice_id = 0;
  std::int64_t order_id = 0;
  std::string status;
  std::string message;
};

struct InvoiceDraftBatchResultDto {
  std::uint64_t created_count = 0;
  std::uint64_t skipped_count = 0;
  std::string message;
  std::vector<InvoiceDraftResultDto> drafts;  // in the order they were made
};

void to_json(nlohmann::ordered_json& out, const InvoiceDraftResultDto& draft);
void to_json(nlohmann::ordered_json& out, const InvoiceDraftBatchResultDto& batch);

// The provider code of the newest active invoice provider account, or none.
std::optional<std::string> active_invoice_provider_code(SQLite::Database& db);

// One draft for the order, written with the order's move to "draft_created" in one transaction
// with the checks. Refused (FailureKind::Rejected, nothing written) when the order already has an
// invoice or lacks what a draft needs; an order id without a row fails with the UserError "Sipariş
// bulunamadı.".
shared::Outcome<InvoiceDraftResultDto> try_create_invoice_draft(const database::PoolHandle& db,
                                                                std::int64_t order_id);

// The same, its refusals as UserErrors.
InvoiceDraftResultDto create_invoice_draft_for_order_internal(const database::PoolHandle& db,
                                                              std::int64_t order_id);

// Up to `limit` (1 to 100) drafts, walking the pending orders oldest first until that many are
// made or none is left. An order that already has an invoice or cannot be drafted is counted as
// skipped and stays pending: no order can be edited here, so stopping at it would keep every later
// order from its draft for good. Any other failure ends the batch; the drafts made before it stay.
InvoiceDraftBatchResultDto create_invoice_drafts_for_pending_orders_internal(
    const database::PoolHandle& db, std::int64_t limit);

}  // namespace kalvento::core::invoices
