#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/invoices/invoice_provider.h"

namespace kalvento::core::invoices {

// An issue request checked as a real provider would need it, texts trimmed.

struct ProviderInvoiceBuyer {
  std::string name;
  std::string address;  // the billing address, or the shipping address when there is none
  std::optional<std::string> tax_number;
  std::optional<std::string> email;
  std::optional<std::string> phone;
  std::optional<std::string> shipping_address;
};

// A line keeps the request line's fields, its texts trimmed.
using ProviderInvoiceLine = InvoiceIssueLine;

struct ProviderInvoicePayload {
  std::int64_t invoice_id = 0;
  std::int64_t order_id = 0;
  std::string marketplace_order_id;
  std::optional<std::string> order_number;
  std::string invoice_type;
  std::string currency;
  std::string issued_at;  // as the request gave it
  ProviderInvoiceBuyer buyer;
  std::vector<ProviderInvoiceLine> lines;
  double gross_total = 0;
  double tax_total = 0;
  double discount_total = 0;
};

// The trimmed text, or none when it is absent or blank.
std::optional<std::string> normalized_optional_text(const std::optional<std::string>& text);

// The payload of a request, or the UserError of its first missing or invalid field: "Fatura
// payload alanı eksik: {label}" or "Fatura payload alanı geçersiz: {label}".
ProviderInvoicePayload provider_invoice_payload_from_issue_request(
    const InvoiceIssueRequest& request);

}  // namespace kalvento::core::invoices
