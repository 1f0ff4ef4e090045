#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kalvento::core::invoices {

// The one way an invoice draft becomes an issued invoice: an invoice provider, chosen by the code
// the invoice carries. "mock_provider" is the built-in test provider, which makes its invoice
// number and link locally; "efinans" and "logo" validate what they are given and then refuse,
// because no call to an outside provider exists. Nothing here reaches the network.

struct InvoiceIssueLine {
  std::optional<std::string> marketplace_line_id;
  std::optional<std::string> sku;
  std::optional<std::string> barcode;
  std::string product_name;
  std::int64_t quantity = 0;
  double unit_price = 0;
  std::optional<double> tax_rate;
  double tax_amount = 0;
  double line_total = 0;
};

struct InvoiceIssueRequest {
  std::int64_t invoice_id = 0;
  std::int64_t order_id = 0;
  std::string marketplace_order_id;
  std::optional<std::string> order_number;
  std::string invoice_type;
  std::string currency;
  std::string issued_at;  // the moment of issuing, RFC 3339 UTC
  std::optional<std::string> buyer_name;
  std::optional<std::string> buyer_tax_number;
  std::optional<std::string> buyer_email;
  std::optional<std::string> buyer_phone;
  std::optional<std::string> billing_address;
  std::optional<std::string> shipping_address;
  double gross_total = 0;
  double tax_total = 0;
  double discount_total = 0;
  std::vector<InvoiceIssueLine> lines;
};

struct InvoiceIssueResponse {
  std::string provider_code;
  std::string invoice_number;
  std::string document_url;
  std::string status;  // the provider's status of the invoice
};

// A provider holds no state of its own; every failure is a UserError with the user's text.
class InvoiceProviderAdapter {
 public:
  virtual ~InvoiceProviderAdapter() = default;
  virtual std::string code() const = 0;
  virtual InvoiceIssueResponse issue_invoice(InvoiceIssueRequest request) const = 0;
};

inline constexpr const char* kMockProviderCode = "mock_provider";

// Issues every request with the number "DV-{date without dashes}-{invoice id}" and the link
// "dorvale://invoices/{invoice id}"; checks only the two ids.
class MockInvoiceProviderAdapter final : public InvoiceProviderAdapter {
 public:
  std::string code() const override { return kMockProviderCode; }
  InvoiceIssueResponse issue_invoice(InvoiceIssueRequest request) const override;
};

// A provider that is accepted and validated but not connected: issuing always fails.
class PendingInvoiceProviderAdapter final : public InvoiceProviderAdapter {
 public:
  explicit PendingInvoiceProviderAdapter(std::string code) : code_(std::move(code)) {}
  std::string code() const override { return code_; }
  InvoiceIssueResponse issue_invoice(InvoiceIssueRequest request) const override;

 private:
  std::string code_;
};

// The trimmed code, compared exactly: absent or blank and "mock_provider" give the mock,
// "efinans" and "logo" a pending adapter; any other code fails with
// "Fatura sağlayıcı desteklenmiyor: {}".
std::unique_ptr<InvoiceProviderAdapter> invoice_provider_adapter_for(
    const std::optional<std::string>& code);

// The date part of an RFC 3339 text: everything before its first "T", or all of it.
std::string issue_date_of(const std::string& issued_at);

}  // namespace kalvento::core::invoices
