/*
 * Turns an issue request into a payload with trimmed texts, or throws a UserError at the first
 * field that fails. The order of the checks decides which error the user sees: the required texts,
 * then the ids, the total and the lines. The payload is put together only after every check has
 * passed, so a caller never gets a partly checked one.
 */
#include "core/invoices/provider_payload.h"

#include <fmt/format.h>

#include "core/shared/trim.h"
#include "platform/user_error.h"

namespace kalvento::core::invoices {
namespace {

[[noreturn]] void missing(std::string_view label) {
  throw UserError(fmt::format("Fatura payload alanı eksik: {}", label));
}

[[noreturn]] void invalid(std::string_view label) {
  throw UserError(fmt::format("Fatura payload alanı geçersiz: {}", label));
}

// An absent and a blank text fail alike. `missing` does not return, so the value is present when
// it is moved out.
std::string required_text(const std::optional<std::string>& text, std::string_view label) {
  std::optional<std::string> trimmed = normalized_optional_text(text);
  if (!trimmed) missing(label);
  return std::move(*trimmed);
}

ProviderInvoiceLine provider_line(const InvoiceIssueLine& line) {
  std::string name = required_text(line.product_name, "kalem ürün adı");
  if (line.quantity < 1) invalid("kalem adedi");
  // Written as !(x > 0) so that NaN is refused too; x <= 0 would be false for NaN and let it pass.
  if (!(line.unit_price > 0)) invalid("kalem birim fiyatı");
  if (!(line.line_total > 0)) invalid("kalem satır toplamı");
  // The values follow the field order of InvoiceIssueLine. The first three share one type, so a
  // swapped pair would still compile. The tax rate and tax amount are passed on as given.
  return {normalized_optional_text(line.marketplace_line_id),
          normalized_optional_text(line.sku),
          normalized_optional_text(line.barcode),
          std::move(name),
          line.quantity,
          line.unit_price,
          line.tax_rate,
          line.tax_amount,
          line.line_total};
}

}  // namespace

std::optional<std::string> normalized_optional_text(const std::optional<std::string>& text) {
  return shared::trimmed_non_empty(text);
}

ProviderInvoicePayload provider_invoice_payload_from_issue_request(
    const InvoiceIssueRequest& request) {
  std::string buyer_name = required_text(request.buyer_name, "alıcı adı");
  // A billing address that is present but blank is not replaced by the shipping address.
  std::string address =
      required_text(request.billing_address ? request.billing_address : request.shipping_address,
                    "fatura veya teslimat adresi");
  std::string currency = required_text(request.currency, "para birimi");
  std::string marketplace_order_id =
      required_text(request.marketplace_order_id, "pazaryeri sipariş id");
  std::string invoice_type = required_text(request.invoice_type, "fatura tipi");
  // Ids start at 1, so a request left at its default of 0 is refused.
  if (request.invoice_id < 1) invalid("fatura id");
  if (request.order_id < 1) invalid("sipariş id");
  if (!(request.gross_total > 0)) invalid("pozitif sipariş tutarı");
  // Tested apart from the loop, which would accept an empty list without a word.
  if (request.lines.empty()) missing("fatura kalemi");
  std::vector<ProviderInvoiceLine> lines;
  for (const InvoiceIssueLine& line : request.lines) lines.push_back(provider_line(line));

  // The checked locals are moved because this is their last use; texts taken straight from the
  // const request are copied.
  return {
      request.invoice_id,
      request.order_id,
      std::move(marketplace_order_id),
      normalized_optional_text(request.order_number),
      std::move(invoice_type),
      std::move(currency),
      request.issued_at,
      {std::move(buyer_name), std::move(address),
       normalized_optional_text(request.buyer_tax_number),
       normalized_optional_text(request.buyer_email), normalized_optional_text(request.buyer_phone),
       normalized_optional_text(request.shipping_address)},
      std::move(lines),
      request.gross_total,
      request.tax_total,
      request.discount_total};
}

}  // namespace kalvento::core::invoices
