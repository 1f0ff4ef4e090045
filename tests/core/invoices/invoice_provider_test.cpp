/*
 * Checks the provider side of issuing without a database. A code selects an adapter; the mock
 * issues at once from the ids and the date, while efinans and logo first turn the request into a
 * checked ProviderInvoicePayload and then refuse as not implemented. For these two the refusal
 * text is thus the sign that validation passed. Most tests start from complete_request() and
 * change one thing, so an error can be traced to that change.
 */
#include "core/invoices/invoice_provider.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/invoices/efinans_request.h"
#include "core/invoices/provider_payload.h"
#include "support/user_error_text.h"

namespace kalvento::core::invoices {
namespace {

using kalvento::testing::user_error_text;

// A request that every provider check accepts.
InvoiceIssueRequest complete_request() {
  // Several texts carry outer blanks and some optional ones are only blanks, so the payload test
  // can tell trimming from copying.
  InvoiceIssueRequest request;
  request.invoice_id = 7;
  request.order_id = 3;
  request.marketplace_order_id = " TY-1 ";
  request.order_number = "  ";
  request.invoice_type = "e_arsiv";
  request.currency = "TRY";
  request.issued_at = "2026-01-09T10:00:00+00:00";
  request.buyer_name = " Ayşe Yılmaz ";
  request.buyer_email = " ayse@example.com ";
  // No billing address is set, so this one has to become the buyer's address.
  request.shipping_address = "Kadıköy";
  // The amounts fit together: the lines give 2 x 50 + 1 x 20 = 120, and the discount of 20 leaves
  // 100.
  request.gross_total = 120;
  request.discount_total = 20;
  // The first line has no tax rate and the second has 20, which the e-Finans test reads back as 0
  // and 20.
  request.lines = {{" L-1 ", " ", "869", " Kupa ", 2, 50, std::nullopt, 10, 100},
                   {std::nullopt, "S-2", std::nullopt, "Tabak", 1, 20, 20.0, 4, 20}};
  return request;
}

TEST(InvoiceProviderAdapterFor, ChoosesByTheTrimmedExactCode) {
  // Blanks around a code are dropped and a missing or blank code means the mock, but case is kept:
  // "Mock_Provider" is refused. The error names the trimmed code, so " EFINANS " is reported
  // without its blanks.
  const struct {
    std::optional<std::string> code;
    const char* chosen;  // the adapter's code, or the error text
  } cases[] = {
      {std::nullopt, "mock_provider"},
      {"", "mock_provider"},
      {"  ", "mock_provider"},
      {" mock_provider ", "mock_provider"},
      {"efinans", "efinans"},
      {" logo", "logo"},
      {"Mock_Provider", "Fatura sağlayıcı desteklenmiyor: Mock_Provider"},
      {" EFINANS ", "Fatura sağlayıcı desteklenmiyor: EFINANS"},
  };
  for (const auto& c : cases) {
    std::string chosen;
    const std::string error =
        user_error_text([&] { chosen = invoice_provider_adapter_for(c.code)->code(); });
    // user_error_text gives "<no error>" when nothing was thrown. Only then has chosen been set;
    // otherwise the error text is compared.
    EXPECT_EQ(error == "<no error>" ? chosen : error, c.chosen) << c.code.value_or("(none)");
  }
}

TEST(MockInvoiceProvider, IssuesALocalNumberAndLinkFromTheDateAndTheInvoiceId) {
  const MockInvoiceProviderAdapter mock;
  InvoiceIssueRequest bare;  // no buyer, address or lines: the mock does not look at them
  bare.invoice_id = 7;
  bare.order_id = 3;
  bare.issued_at = "2026-01-09T10:00:00+00:00";
  const InvoiceIssueResponse response = mock.issue_invoice(bare);
  EXPECT_EQ(response.provider_code, "mock_provider");
  // The number is the date of issued_at without its dashes, followed by the invoice id.
  EXPECT_EQ(response.invoice_number, "DV-20260109-7");
  EXPECT_EQ(response.document_url, "dorvale://invoices/7");
  EXPECT_EQ(response.status, "issued");

  bare.invoice_id = 0;
  EXPECT_EQ(user_error_text([&] { mock.issue_invoice(bare); }), "Fatura id geçersiz.");
  // The invoice id is made valid again, so that the order id is the only fault left.
  bare.invoice_id = 7;
  bare.order_id = 0;
  EXPECT_EQ(user_error_text([&] { mock.issue_invoice(bare); }), "Sipariş id geçersiz.");
}

TEST(ProviderInvoicePayload, ChecksTheFieldsInOrderAndStopsAtTheFirstFault) {
  using Change = std::function<void(InvoiceIssueRequest&)>;
  const struct {
    // Works on the request in place. std::function lets the table hold a different lambda in each
    // row.
    Change change;
    const char* error;
  } cases[] = {
      {[](auto& r) { r.buyer_name = " "; }, "Fatura payload alanı eksik: alıcı adı"},
      {[](auto& r) { r.shipping_address.reset(); },
       "Fatura payload alanı eksik: fatura veya teslimat adresi"},
      // A blank billing address is not replaced by the shipping address.
      {[](auto& r) { r.billing_address = " "; },
       "Fatura payload alanı eksik: fatura veya teslimat adresi"},
      {[](auto& r) { r.currency = ""; }, "Fatura payload alanı eksik: para birimi"},
      {[](auto& r) { r.marketplace_order_id = " "; },
       "Fatura payload alanı eksik: pazaryeri sipariş id"},
      {[](auto& r) { r.invoice_type = ""; }, "Fatura payload alanı eksik: fatura tipi"},
      {[](auto& r) { r.invoice_id = 0; }, "Fatura payload alanı geçersiz: fatura id"},
      {[](auto& r) { r.order_id = -1; }, "Fatura payload alanı geçersiz: sipariş id"},
      // The total is tested before any line.
      {[](auto& r) {
         // Two faults at once: the total is the one reported, which fixes its place ahead of the
         // lines.
         r.gross_total = 0;
         r.lines[0].quantity = 0;
       },
       "Fatura payload alanı geçersiz: pozitif sipariş tutarı"},
      {[](auto& r) { r.lines.clear(); }, "Fatura payload alanı eksik: fatura kalemi"},
      {[](auto& r) { r.lines[1].product_name = " "; },
       "Fatura payload alanı eksik: kalem ürün adı"},
      {[](auto& r) { r.lines[0].quantity = 0; }, "Fatura payload alanı geçersiz: kalem adedi"},
      {[](auto& r) { r.lines[0].unit_price = 0; },
       "Fatura payload alanı geçersiz: kalem birim fiyatı"},
      {[](auto& r) { r.lines[0].line_total = -1; },
       "Fatura payload alanı geçersiz: kalem satır toplamı"},
  };
  for (const auto& c : cases) {
    // Each case gets a fresh request, so the change of one case cannot cause the error of the
    // next.
    InvoiceIssueRequest request = complete_request();
    c.change(request);
    EXPECT_EQ(user_error_text([&] { provider_invoice_payload_from_issue_request(request); }),
              c.error);
  }

  const ProviderInvoicePayload payload =
      provider_invoice_payload_from_issue_request(complete_request());
  EXPECT_EQ(payload.marketplace_order_id, "TY-1");
  // The order number was only blanks and becomes empty in the payload. Being optional, it raises
  // no error, unlike the blank marketplace order id in the table.
  EXPECT_EQ(payload.order_number, std::nullopt);
  EXPECT_EQ(payload.buyer.name, "Ayşe Yılmaz");
  EXPECT_EQ(payload.buyer.address, "Kadıköy");
  EXPECT_EQ(payload.buyer.email, "ayse@example.com");
  EXPECT_EQ(payload.lines[0].marketplace_line_id, "L-1");
  EXPECT_EQ(payload.lines[0].sku, std::nullopt);
  EXPECT_EQ(payload.lines[0].product_name, "Kupa");
}

TEST(PendingInvoiceProviders, ValidateThenRefuseAsNotImplemented) {
  for (const char* code : {"efinans", "logo"}) {
    const PendingInvoiceProviderAdapter pending(code);
    // The request is complete, so validation passes and the refusal itself is reached.
    EXPECT_EQ(user_error_text([&] { pending.issue_invoice(complete_request()); }),
              std::string(code) + " fatura sağlayıcı adapter'ı henüz uygulanmadı.");
    // With a fault in the request, the missing field is named and not the missing implementation,
    // so the user learns of it already now.
    InvoiceIssueRequest without_buyer = complete_request();
    without_buyer.buyer_name.reset();
    EXPECT_EQ(user_error_text([&] { pending.issue_invoice(without_buyer); }),
              "Fatura payload alanı eksik: alıcı adı");
  }
  // Only e-Finans builds its request, so only it refuses an issue time without a date.
  InvoiceIssueRequest undated = complete_request();
  // Nothing but a blank stands before the T, so no date can be taken from it. The payload check
  // lets this pass; the e-Finans builder is what refuses it.
  undated.issued_at = " T10:00";
  EXPECT_EQ(
      user_error_text([&] { PendingInvoiceProviderAdapter("efinans").issue_invoice(undated); }),
      "eFinans request alanı eksik: düzenleme tarihi");
  EXPECT_EQ(user_error_text([&] { PendingInvoiceProviderAdapter("logo").issue_invoice(undated); }),
            "logo fatura sağlayıcı adapter'ı henüz uygulanmadı.");
}

TEST(EfinansInvoiceRequest, CarriesTheProfileDateLinesAndTotals) {
  // Not const, because the type and the lines are changed further down to build other requests
  // from the same payload.
  ProviderInvoicePayload payload = provider_invoice_payload_from_issue_request(complete_request());
  const EfinansInvoiceRequest request = build_efinans_invoice_request(payload);
  // The reference is derived from the invoice id, here 7, and needs no number from the provider.
  EXPECT_EQ(request.local_reference, "DV-7");
  EXPECT_EQ(request.profile, "E_ARSIV");
  EXPECT_EQ(request.issue_date, "2026-01-09");
  EXPECT_EQ(request.buyer_address, "Kadıköy");
  ASSERT_EQ(request.lines.size(), 2u);
  EXPECT_EQ(request.lines[0].line_number, 1);
  EXPECT_EQ(request.lines[0].name, "Kupa");
  // A line without a tax rate is sent with 0, not left out.
  EXPECT_EQ(request.lines[0].tax_rate, 0);
  EXPECT_EQ(request.lines[1].line_number, 2);
  EXPECT_EQ(request.lines[1].tax_rate, 20);
  // Gross total minus discount: 120 - 20 = 100.
  EXPECT_EQ(request.total_after_discount, 100);

  // Only the exact spelling e_fatura gives E_FATURA. Upper case or a missing underscore falls back
  // to E_ARSIV without an error.
  for (const auto& [type, profile] :
       {std::pair{"e_fatura", "E_FATURA"}, std::pair{"E_FATURA", "E_ARSIV"},
        std::pair{"efatura", "E_ARSIV"}}) {
    payload.invoice_type = type;
    EXPECT_EQ(build_efinans_invoice_request(payload).profile, profile) << type;
  }
  // The payload can be changed after its own validation, as here, so the builder checks for lines
  // again.
  payload.lines.clear();
  EXPECT_EQ(user_error_text([&] { build_efinans_invoice_request(payload); }),
            "eFinans request alanı eksik: fatura kalemi");
}

}  // namespace
}  // namespace kalvento::core::invoices
