/*
 * Turns an invoice payload into one flat request record: it first refuses a payload without lines
 * or with a blank issue date, then numbers the lines in payload order and fills the header fields
 * around them.
 */
#include "core/invoices/efinans_request.h"

#include <fmt/format.h>

#include "core/shared/trim.h"
#include "platform/user_error.h"

namespace kalvento::core::invoices {

EfinansInvoiceRequest build_efinans_invoice_request(const ProviderInvoicePayload& payload) {
  if (payload.lines.empty()) throw UserError("eFinans request alanı eksik: fatura kalemi");
  std::string issue_date = issue_date_of(payload.issued_at);
  if (shared::trim_whitespace(issue_date).empty()) {
    throw UserError("eFinans request alanı eksik: düzenleme tarihi");
  }
  std::vector<EfinansInvoiceLine> lines;
  std::int64_t number = 0;
  for (const ProviderInvoiceLine& line : payload.lines) {
    lines.push_back({++number, line.product_name, line.sku, line.barcode, line.quantity,
                     line.unit_price, line.tax_rate.value_or(0), line.tax_amount, line.line_total});
  }
  // Filled by position, so the order here must match the fields of EfinansInvoiceRequest: many
  // neighbours share a type, and a swap would still compile. A gross total of 120 with a discount
  // of 20 gives 100 in the last field.
  return {fmt::format("DV-{}", payload.invoice_id),
          payload.invoice_type == "e_fatura" ? "E_FATURA" : "E_ARSIV",
          payload.invoice_type,
          payload.currency,
          payload.marketplace_order_id,
          payload.order_number,
          std::move(issue_date),
          payload.buyer.name,
          payload.buyer.address,
          payload.buyer.tax_number,
          payload.buyer.email,
          payload.buyer.phone,
          payload.buyer.shipping_address,
          std::move(lines),
          payload.gross_total,
          payload.tax_total,
          payload.discount_total,
          payload.gross_total - payload.discount_total};
}

}  // namespace kalvento::core::invoices
