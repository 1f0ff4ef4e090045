/*
 * Chooses an invoice provider adapter by code and lets it answer an issue request. The mock builds
 * its number and link from the invoice id and the issue date alone, so the same request gets the
 * same answer again. The pending adapter puts the request through the payload checks and then
 * throws in every case.
 */
#include "core/invoices/invoice_provider.h"

#include <fmt/format.h>

#include <algorithm>

#include "core/invoices/efinans_request.h"
#include "core/invoices/provider_payload.h"
#include "core/shared/trim.h"
#include "platform/user_error.h"

namespace kalvento::core::invoices {

std::string issue_date_of(const std::string& issued_at) {
  return issued_at.substr(0, issued_at.find('T'));
}

InvoiceIssueResponse MockInvoiceProviderAdapter::issue_invoice(InvoiceIssueRequest request) const {
  if (request.invoice_id < 1) throw UserError("Fatura id geçersiz.");
  if (request.order_id < 1) throw UserError("Sipariş id geçersiz.");
  std::string date = issue_date_of(request.issued_at);
  // An issued_at of YYYY-MM-DDThh:mm:ssZ for invoice 42 gives the number DV-YYYYMMDD-42.
  std::erase(date, '-');
  return {kMockProviderCode, fmt::format("DV-{}-{}", date, request.invoice_id),
          fmt::format("dorvale://invoices/{}", request.invoice_id), "issued"};
}

InvoiceIssueResponse PendingInvoiceProviderAdapter::issue_invoice(
    InvoiceIssueRequest request) const {
  // Runs before the refusal below, so an incomplete invoice is answered with its first missing or
  // invalid field.
  const ProviderInvoicePayload payload = provider_invoice_payload_from_issue_request(request);
  // The e-Finans request is built only to prove that the invoice would convert.
  if (code_ == "efinans") build_efinans_invoice_request(payload);
  throw UserError(fmt::format("{} fatura sağlayıcı adapter'ı henüz uygulanmadı.", code_));
}

std::unique_ptr<InvoiceProviderAdapter> invoice_provider_adapter_for(
    const std::optional<std::string>& code) {
  const std::string trimmed = shared::trimmed_non_empty(code).value_or(kMockProviderCode);
  if (trimmed == kMockProviderCode) return std::make_unique<MockInvoiceProviderAdapter>();
  if (trimmed == "efinans" || trimmed == "logo") {
    return std::make_unique<PendingInvoiceProviderAdapter>(trimmed);
  }
  throw UserError(fmt::format("Fatura sağlayıcı desteklenmiyor: {}", trimmed));
}

}  // namespace kalvento::core::invoices
