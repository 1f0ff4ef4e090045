#pragma once

#include <SQLiteCpp/Database.h>

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/database/connection.h"
#include "core/invoices/invoice_provider.h"
#include "core/shared/outcome.h"

namespace kalvento::core::invoices {

// Issuing turns a draft into an issued invoice through the provider the invoice names: the order
// and its lines are read again, handed to the provider, and its number, link and status stored
// with the invoice while the order moves to "issued".

struct InvoiceIssueResultDto {
  std::int64_t invoice_id = 0;
  std::int64_t order_id = 0;
  std::string invoice_number;
  std::string document_url;
  std::string status;
  std::string message;
};

struct InvoiceIssueBatchResultDto {
  std::uint64_t issued_count = 0;
  std::uint64_t skipped_count = 0;
  std::string message;
  std::vector<InvoiceIssueResultDto> invoices;  // in the order issued
};

void to_json(nlohmann::ordered_json& out, const InvoiceIssueResultDto& invoice);
void to_json(nlohmann::ordered_json& out, const InvoiceIssueBatchResultDto& batch);

// The order's lines in the order the marketplace delivered them.
std::vector<InvoiceIssueLine> invoice_issue_lines_for_order(SQLite::Database& db,
                                                            std::int64_t order_id);

// Issues one draft. The draft is claimed ("issuing") right before the provider is called, so that
// two callers never both reach the provider for it; the claim is given back ("draft") when the
// provider or the final write fails. Refused with FailureKind::Rejected when the invoice is no
// draft (or another caller holds it), with FailureKind::Permanent when its provider cannot issue
// it (an unknown code, a provider that refuses or is not connected); either way nothing is
// written. An id without an invoice fails with the UserError "Fatura bulunamadı.".
shared::Outcome<InvoiceIssueResultDto> try_issue_invoice(const database::PoolHandle& db,
                                                         std::int64_t invoice_id);

// The same, its refusals as UserErrors.
InvoiceIssueResultDto issue_invoice_internal(const database::PoolHandle& db,
                                             std::int64_t invoice_id);

// Up to `limit` (1 to 100) drafts, the longest unchanged first. A draft that is no longer one is
// skipped; so is a draft its provider cannot issue, which gets a new `updated_at` so that later
// batches reach the others before it. Any other failure ends the batch; what was issued stays.
InvoiceIssueBatchResultDto issue_draft_invoices_internal(const database::PoolHandle& db,
                                                         std::int64_t limit);

}  // namespace kalvento::core::invoices
