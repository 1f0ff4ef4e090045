#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/database/connection.h"
#include "core/invoices/link_delivery.h"
#include "core/shared/outcome.h"
#include "platform/keyring.h"

namespace kalvento::core::invoices {

// The last step of the invoice workflow: an issued invoice's number and link go to the order's
// marketplace through its adapter, live or locally as the account's settings say; the outcome is
// recorded with the invoice, and a sent link moves the order to "submitted".

struct InvoiceMarketplaceSubmissionResultDto {
  std::int64_t invoice_id = 0;
  std::int64_t order_id = 0;
  std::string status;  // "submitted"
  std::string message;
  // The adapter made the result locally: the link was prepared, not sent (submission not live).
  bool link_prepared_locally = false;
};

struct InvoiceMarketplaceSubmissionBatchResultDto {
  std::uint64_t submitted_count = 0;
  std::uint64_t skipped_count = 0;
  std::string message;
  std::vector<InvoiceMarketplaceSubmissionResultDto> invoices;  // in the order sent
};

void to_json(nlohmann::ordered_json& out, const InvoiceMarketplaceSubmissionResultDto& result);
void to_json(nlohmann::ordered_json& out, const InvoiceMarketplaceSubmissionBatchResultDto& batch);

// "{} fatura pazaryerine gönderildi." while every link was sent; links only prepared are named
// apart, so the answer never claims a sending that did not happen.
std::string submission_batch_message(std::size_t sent, std::size_t prepared);

// An invoice with the order it belongs to, as its submission reads it.
struct InvoiceSubmissionRow {
  std::int64_t invoice_id = 0;
  std::int64_t order_id = 0;
  std::int64_t marketplace_id = 0;
  std::string marketplace_code;  // stored with the order: chooses the adapter
  std::string marketplace_order_id;
  std::optional<std::string> provider_code;
  std::optional<std::string> invoice_number;
  std::string status;
  std::optional<std::string> document_url;
  std::optional<std::string> marketplace_submission_status;
  std::optional<std::string> marketplace_submission_message;
};

// Fails with "Fatura linki pazaryerine gönderilemez. Eksik/hatalı alanlar: {}" when the order id,
// the invoice number or the link is blank.
void ensure_invoice_ready_for_marketplace_submission(const InvoiceSubmissionRow& row);

// Sends one invoice's link. The invoice is claimed ("sending") right before the adapter is
// called, so that two callers never both send it; the marketplace's error puts it back to
// "issued" with the submission "failed" and that error, and fails as FailureKind::Transient.
// Refused with FailureKind::Rejected, nothing else written, when the invoice is not issued, is
// sent already (a link only prepared locally was not, and is sent again), lacks its number or link,
// or is held by another caller; and, recorded like a failed attempt, when a test invoice (built-in
// test provider, or a link that is not http/https) would go to a marketplace whose invoice
// submission is live. An id without an invoice fails with the UserError "Fatura bulunamadı.".
shared::Outcome<InvoiceMarketplaceSubmissionResultDto> try_submit_invoice_to_marketplace(
    const database::PoolHandle& db, platform::Keyring& keyring, std::int64_t invoice_id);

// The same, its refusals as UserErrors.
InvoiceMarketplaceSubmissionResultDto submit_invoice_to_marketplace_internal(
    const database::PoolHandle& db, platform::Keyring& keyring, std::int64_t invoice_id);

// Up to `limit` (1 to 100) issued invoices with a number and a link that have not reached their
// marketplace (prepared ones only once their marketplace sends live), the longest unchanged first
// (a failed attempt goes to the back). Refused invoices are skipped; any other failure ends the
// batch and what was sent stays sent. A user's error then says how many links reached their
// marketplace (prepared ones did not); any other error goes on unchanged. A marketplace that
// answers it holds the link already marks the invoice sent.
InvoiceMarketplaceSubmissionBatchResultDto submit_issued_invoices_to_marketplace_internal(
    const database::PoolHandle& db, platform::Keyring& keyring, std::int64_t limit);

}  // namespace kalvento::core::invoices
