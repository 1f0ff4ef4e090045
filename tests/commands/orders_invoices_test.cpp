/*
 * Takes orders through import, drafting, issuing and submission by calling the commands, then
 * checks the replies, the database rows and the requests that reached the fake marketplace. The
 * fixture supplies an account that points at the fake. Import has to come before drafting,
 * drafting before issuing and issuing before submission, because a step works on the rows that the
 * previous one left. The tests about issuing alone seed their orders directly and need no
 * marketplace account.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <future>
#include <string>
#include <vector>

#include "core/invoices/invoice_issuing.h"
#include "fakes/fake_marketplace.h"
#include "support/invoice_workflow.h"
#include "support/user_error_text.h"

namespace kalvento::commands {
namespace {

using kalvento::testing::FakeMarketplace;
using nlohmann::json;
using nlohmann::ordered_json;
using Texts = std::vector<std::string>;

// The order and invoice workflow through the commands, against the fake marketplace's generic
// shop, which serves three orders.
class OrdersInvoicesFlowTest : public kalvento::testing::InvoiceWorkflowTest {
 protected:
  // The two keys are set after the copy, so they win over the same keys in the settings. An empty
  // {} arrives as a JSON null, which the first assignment turns into an object.
  void account(const json& settings) {
    json all = settings;
    all["base_url"] = fake.base_url();
    all["order_mode"] = "live";
    add_marketplace_account(1, all.dump());
  }

  ordered_json overview() { return ok("orders_invoices_overview", json::object()); }

  // The targets of the requests the fake received, in order.
  Texts targets() const {
    Texts list;
    for (const auto& request : fake.requests())
      list.push_back(request.method + " " + request.target);
    return list;
  }

  FakeMarketplace fake;
};

TEST_F(OrdersInvoicesFlowTest, ThreeOrdersGoFromPendingToSubmittedThroughTheCommands) {
  account({});
  const ordered_json imported =
      ok("import_marketplace_orders",
         request({{"days_back", 7}, {"limit", 500}, {"status", nullptr}}));
  EXPECT_EQ(imported["message"], "1 aktif pazaryeri hesabından 3 sipariş ve 3 kalem içeri alındı.");
  EXPECT_EQ(overview()["pending_invoice_count"], 3);
  EXPECT_EQ(overview()["recent_orders"][0]["ordered_at"], "2026-01-01T00:02:00+00:00");

  const ordered_json detail =
      ok("marketplace_order_detail", {{"orderId", overview()["recent_orders"][0]["id"]}});
  EXPECT_EQ(detail["readiness_messages"], json::array());

  // The limit of 25 is above the three orders, so one call of a step handles the whole set.
  ordered_json step = ok("create_invoice_drafts_for_pending_orders", {{"limit", 25}});
  EXPECT_EQ(step["message"], "3 fatura taslağı oluşturuldu.");
  step = ok("issue_draft_invoices", {{"limit", 25}});
  EXPECT_EQ(step["message"], "3 fatura belgeye çevrildi.");
  step = ok("submit_issued_invoices_to_marketplace", {{"limit", 25}});
  EXPECT_EQ(step["message"],
            "3 fatura linki hazırlandı; canlı gönderim kapalı olduğu için pazaryerine "
            "gönderilmedi.");
  EXPECT_EQ(step["skipped_count"], 0);

  // Prepared, not sent: none counts as gone to the marketplace, and none waits while the
  // account's invoice submission is not live.
  const ordered_json after = overview();
  EXPECT_EQ(after["submitted_invoice_count"], 0);
  EXPECT_EQ(after["pending_marketplace_submission_count"], 0);
  // DISTINCT leaves one row per value, so a single "submitted" proves that the three orders agree,
  // even though the overview counts no submitted invoice.
  EXPECT_EQ(rows("SELECT DISTINCT invoice_status FROM marketplace_orders"), Texts{"submitted"});
  EXPECT_EQ(targets(), Texts{"GET /orders"}) << "links that are not live stay local";
}

TEST_F(OrdersInvoicesFlowTest, ALiveMarketplaceRefusesTestInvoicesAndTheFakeGetsNoLink) {
  // Only this setting differs from the account of the test above, and it turns three prepared
  // links into three skips.
  account({{"invoice_submission_mode", "live"}});
  ok("import_marketplace_orders", json::object());
  ok("create_invoice_drafts_for_pending_orders", {{"limit", 25}});
  ok("issue_draft_invoices", {{"limit", 25}});

  const ordered_json batch = ok("submit_issued_invoices_to_marketplace", {{"limit", 25}});
  EXPECT_EQ(batch["submitted_count"], 0);
  EXPECT_EQ(batch["skipped_count"], 3);
  // The batch reports a refusal as a skip; the command for a single invoice gives the reason as
  // its error.
  EXPECT_EQ(error("submit_invoice_to_marketplace", {{"invoiceId", 2}}),
            "Test faturası canlı pazaryerine gönderilemez: #2");
  EXPECT_EQ(rows("SELECT DISTINCT marketplace_submission_status FROM invoices"), Texts{"failed"});
  EXPECT_EQ(targets(), Texts{"GET /orders"});
}

TEST_F(OrdersInvoicesFlowTest, TwoCallersIssuingOneDraftIssueItOnce) {
  add_order(1);
  add_invoice(1, 1, "draft");
  const auto issue = [&] {
    return kalvento::testing::user_error_text(
        [&] { core::invoices::issue_invoice_internal(profile().db, 1); });
  };
  // The async policy forces a second thread. Elements in braces are evaluated left to right, so
  // issue() runs here before first.get() waits, and the two calls can overlap.
  auto first = std::async(std::launch::async, issue);
  const Texts outcomes = {issue(), first.get()};
  // Either caller may win, so the outcomes are counted and not compared by position.
  EXPECT_EQ(std::count(outcomes.begin(), outcomes.end(), "<no error>"), 1);
  EXPECT_EQ(
      std::count(outcomes.begin(), outcomes.end(), "Taslak olmayan fatura belgeye çevrilemez."), 1);
  EXPECT_EQ(row("SELECT status FROM invoices"), "issued");
}

TEST_F(OrdersInvoicesFlowTest, DraftsOfAProviderThatCannotIssueAreSkipped) {
  add_order(1);
  add_order(2);
  // A draft keeps the provider chosen when it was made: order 1 gets efinans while that account is
  // active, order 2 gets mock_provider once it is switched off.
  add_provider_account(1, "efinans", 1);
  ok("create_invoice_draft_for_order", {{"orderId", 1}});
  exec("UPDATE invoice_provider_accounts SET is_active = 0");
  ok("create_invoice_draft_for_order", {{"orderId", 2}});

  const ordered_json batch = ok("issue_draft_invoices", {{"limit", 25}});
  // A draft that cannot be issued does not stop the batch: invoice 1 is skipped and invoice 2
  // behind it is still issued.
  EXPECT_EQ(batch["issued_count"], 1);
  EXPECT_EQ(batch["skipped_count"], 1);
  EXPECT_EQ(rows("SELECT provider_code, status FROM invoices ORDER BY id"),
            (Texts{"efinans|draft", "mock_provider|issued"}));
  EXPECT_EQ(error("issue_invoice", {{"invoiceId", 1}}),
            "efinans fatura sağlayıcı adapter'ı henüz uygulanmadı.");
}

}  // namespace
}  // namespace kalvento::commands
