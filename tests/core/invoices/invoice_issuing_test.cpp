/*
 * Covers turning draft invoices into issued ones, singly and in batches. The tests add orders and
 * invoices, let the provider named by provider_code do the issuing, and compare the returned
 * values with the rows of invoices and marketplace_orders. A refused single issue must leave the
 * draft untouched, while a batch keeps the status of a skipped draft but renews its updated_at.
 * That column orders the queue, so a draft that cannot be issued does not block the others.
 */
#include "core/invoices/invoice_issuing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/invoice_workflow.h"
#include "support/set_clock.h"
#include "support/user_error_text.h"

namespace kalvento::core::invoices {
namespace {

using kalvento::testing::SetClock;
using kalvento::testing::user_error_text;
using Texts = std::vector<std::string>;

class InvoiceIssuingTest : public kalvento::testing::InvoiceWorkflowTest {};

TEST_F(InvoiceIssuingTest, TheTestProviderIssuesADraftWithoutProviderAndMovesTheOrder) {
  add_order(1);
  add_invoice(7, 1, "draft");
  // The invoice number and all timestamps come from the clock, so it is set before issuing:
  // 2024-03-01 and invoice 7 give DV-20240301-7.
  const SetClock clock(kalvento::testing::test_epoch());

  const InvoiceIssueResultDto issued = issue_invoice_internal(profile().db, 7);

  // ordered_json keeps its keys in insertion order, so comparing the dumped text pins the order of
  // the fields too.
  EXPECT_EQ(nlohmann::ordered_json(issued).dump(),
            R"({"invoice_id":7,"order_id":1,"invoice_number":"DV-20240301-7",)"
            R"("document_url":"dorvale://invoices/7","status":"issued",)"
            R"("message":"Fatura belgeye çevrildi: #7"})");
  EXPECT_EQ(row("SELECT provider_code, invoice_number, status, document_url, issued_at, "
                "issued_at = updated_at FROM invoices"),
            "mock_provider|DV-20240301-7|issued|dorvale://invoices/7|2024-03-01T10:00:00+00:00|1");
  EXPECT_EQ(row("SELECT invoice_status, updated_at FROM marketplace_orders"),
            "issued|2024-03-01T10:00:00+00:00");

  // The complete row is kept, so a repeated issue that changed any column, even just updated_at,
  // would show.
  const std::string before = row("SELECT * FROM invoices");
  EXPECT_EQ(user_error_text([&] { issue_invoice_internal(profile().db, 7); }),
            "Taslak olmayan fatura belgeye çevrilemez.");
  EXPECT_EQ(user_error_text([&] { issue_invoice_internal(profile().db, 8); }),
            "Fatura bulunamadı.");
  EXPECT_EQ(row("SELECT * FROM invoices"), before);
}

TEST_F(InvoiceIssuingTest, AProviderThatCannotIssueLeavesTheDraftAsItWas) {
  add_order(1);
  // Its invoice uses logo, and the missing buyer is reported before the provider gets to say that
  // it is not implemented.
  add_order(2, 1, "buyer_name = NULL");
  add_order(3);
  add_invoice(1, 1, "draft", "provider_code = 'efinans'");
  add_invoice(2, 2, "draft", "provider_code = 'logo'");
  add_invoice(3, 3, "draft", "provider_code = 'ubl'");
  // Joins status and updated_at of all drafts into one text, so touching any of them changes it.
  const std::string before = row("SELECT group_concat(status || updated_at) FROM invoices");

  EXPECT_EQ(user_error_text([&] { issue_invoice_internal(profile().db, 1); }),
            "efinans fatura sağlayıcı adapter'ı henüz uygulanmadı.");
  EXPECT_EQ(user_error_text([&] { issue_invoice_internal(profile().db, 2); }),
            "Fatura payload alanı eksik: alıcı adı");
  EXPECT_EQ(user_error_text([&] { issue_invoice_internal(profile().db, 3); }),
            "Fatura sağlayıcı desteklenmiyor: ubl");
  EXPECT_EQ(row("SELECT group_concat(status || updated_at) FROM invoices"), before);
  // DISTINCT returns a single row only if all three orders still have the same status.
  EXPECT_EQ(rows("SELECT DISTINCT invoice_status FROM marketplace_orders"), Texts{"draft_created"});
}

TEST_F(InvoiceIssuingTest, TheBatchSkipsDraftsItsProviderCannotIssueAndMovesThemToTheBack) {
  for (int id = 1; id <= 4; ++id) add_order(id);
  add_invoice(1, 1, "draft", "provider_code = 'efinans'");  // the longest unchanged
  add_invoice(2, 2, "draft");
  // Already issued, so it is no candidate: it counts neither as issued nor as skipped.
  add_invoice(3, 3, "issued");
  add_invoice(4, 4, "draft", "provider_code = 'mock_provider'");

  const InvoiceIssueBatchResultDto batch = issue_draft_invoices_internal(profile().db, 25);

  EXPECT_EQ(batch.issued_count, 2u);
  EXPECT_EQ(batch.skipped_count, 1u);
  EXPECT_EQ(batch.message, "2 fatura belgeye çevrildi.");
  ASSERT_EQ(batch.invoices.size(), 2u);
  EXPECT_EQ(batch.invoices[0].invoice_id, 2);
  EXPECT_EQ(batch.invoices[1].invoice_id, 4);
  // ISO timestamps sort as text, so this comparison shows that the skipped draft got a later
  // updated_at while staying a draft.
  EXPECT_EQ(row("SELECT status, updated_at > '2026-01-02' FROM invoices WHERE id = 1"), "draft|1");

  // With a limit of 1 the next batch takes the e-Finans draft again, and only it.
  add_order(5);
  add_invoice(5, 5, "draft");
  // A limit of 0 still issues one invoice. It is number 5, because the skipped efinans draft now
  // has the later updated_at and waits behind it.
  const InvoiceIssueBatchResultDto next = issue_draft_invoices_internal(profile().db, 0);
  EXPECT_EQ(next.issued_count, 1u);
  EXPECT_EQ(next.invoices[0].invoice_id, 5);

  // Only the efinans draft is left; a batch that can issue nothing returns counts and does not
  // throw.
  const InvoiceIssueBatchResultDto empty = issue_draft_invoices_internal(profile().db, 25);
  EXPECT_EQ(empty.issued_count, 0u);
  EXPECT_EQ(empty.skipped_count, 1u);
}

}  // namespace
}  // namespace kalvento::core::invoices
