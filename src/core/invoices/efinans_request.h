#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/invoices/provider_payload.h"

namespace kalvento::core::invoices {

// The record an e-Finans call would carry, built from a validated payload. Nothing sends it yet.

struct EfinansInvoiceLine {
  std::int64_t line_number = 0;  // from 1
  std::string name;
  std::optional<std::string> sku;
  std::optional<std::string> barcode;
  std::int64_t quantity = 0;
  double unit_price = 0;
  double tax_rate = 0;  // 0 when the line has none
  double tax_amount = 0;
  double line_total = 0;
};

struct EfinansInvoiceRequest {
  std::string local_reference;  // "DV-{invoice id}"
  std::string profile;          // "E_FATURA" for the invoice type "e_fatura", else "E_ARSIV"
  std::string invoice_type;
  std::string currency;
  std::string marketplace_order_id;
  std::optional<std::string> order_number;
  std::string issue_date;
  std::string buyer_name;
  std::string buyer_address;
  std::optional<std::string> buyer_tax_number;
  std::optional<std::string> buyer_email;
  std::optional<std::string> buyer_phone;
  std::optional<std::string> shipping_address;
  std::vector<EfinansInvoiceLine> lines;
  double gross_total = 0;
  double tax_total = 0;
  double discount_total = 0;
  double total_after_discount = 0;
};

// Fails with "eFinans request alanı eksik: fatura kalemi" without lines and with "eFinans request
// alanı eksik: düzenleme tarihi" when the issue date is blank.
EfinansInvoiceRequest build_efinans_invoice_request(const ProviderInvoicePayload& payload);

}  // namespace kalvento::core::invoices
