/*
 * Tests the four job handlers that take orders from import through drafts and documents to sending
 * the invoice links. Some tests call a handler directly and compare its report; others queue the
 * whole workflow, let the runner work through it and read the jobs and invoices back. The
 * marketplace is a fake server behind the account's base_url, so its recorded requests show what
 * was really sent. Each step works on what the step before it stored, so their order matters.
 */
#include "core/orders/workflow_jobs.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fakes/fake_marketplace.h"
#include "support/invoice_workflow.h"
#include "support/user_error_text.h"

namespace kalvento::core::orders {
namespace {

using kalvento::testing::FakeMarketplace;
using kalvento::testing::FakeReply;
using kalvento::testing::user_error_text;
using nlohmann::json;
using nlohmann::ordered_json;
using Texts = std::vector<std::string>;

jobs::JobDto workflow_job(const std::string& type, std::optional<std::string> payload) {
  jobs::JobDto job;
  job.job_type = type;
  job.payload = std::move(payload);
  return job;
}

class WorkflowJobsTest : public kalvento::testing::InvoiceWorkflowTest {
 protected:
  // base_url and order_mode are written over whatever the caller passes, so the account talks to
  // the fake and fetches its orders from there. The caller adds other settings, such as
  // invoice_submission_mode.
  void account(json settings = json::object()) {
    settings["base_url"] = fake.base_url();
    settings["order_mode"] = "live";
    add_marketplace_account(1, settings.dump());
  }

  // Runs the handler of `type` with the payload {"limit": limit}.
  std::string run(const std::string& type, std::int64_t limit) {
    // Goes straight to the registered handler and past the queue, so an error reaches the test as
    // an exception and not as a failed job.
    const jobs::JobContext context{profile(), keyring()};
    const auto handler = jobs::find_job_handler(type);
    EXPECT_TRUE(handler) << type;
    // The doubled braces are fmt's escape for literal ones: a limit of 50 gives {"limit":50}.
    return handler->run(context, workflow_job(type, fmt::format(R"({{"limit":{}}})", limit)));
  }

  // The type and status of every job, oldest first, with the error when the job failed.
  Texts job_rows() const {
    // In SQL, joining text to NULL yields NULL, so COALESCE drops the separator together with the
    // missing error: a job without one reads import_orders|success.
    return rows(
        "SELECT job_type || '|' || status || COALESCE('|' || error_message, '') FROM jobs "
        "ORDER BY id");
  }

  FakeMarketplace fake;
};

TEST(WorkflowJobSummaries, ListTheFirstFiveResultsAfterTheirLabel) {
  std::vector<invoices::InvoiceDraftResultDto> drafts;
  // Draft k belongs to order 10 + k. Seven results go in and five come out, with no hint that two
  // were left off.
  for (int k = 1; k <= 7; ++k) drafts.push_back({k, 10 + k, "draft", ""});
  EXPECT_EQ(summarize_invoice_draft_results(drafts),
            " Taslaklar: #1/sipariş#11, #2/sipariş#12, #3/sipariş#13, #4/sipariş#14, "
            "#5/sipariş#15.");
  EXPECT_EQ(summarize_invoice_issue_results({{3, 4, "N", "U", "issued", ""}}),
            " Belgeler: #3/sipariş#4.");
  // An empty list gives an empty text without a label, so the report simply ends after its counts.
  EXPECT_EQ(summarize_invoice_submission_results({}), "");
}

TEST_F(WorkflowJobsTest, EachJobRunsItsBatchWithThePayloadsLimitAndReportsIt) {
  account();
  EXPECT_EQ(run("import_orders", 50),
            "Sipariş import tamamlandı: limit=50, 1 pazaryeri, 3 sipariş, 3 kalem. 1 aktif "
            "pazaryeri hesabından 3 sipariş ve 3 kalem içeri alındı.");
  // Three orders were imported, so the limit of 2 leaves one of them without a draft.
  EXPECT_EQ(run("create_invoice_drafts", 2),
            "Fatura taslak job tamamlandı: limit=2, 2 oluşturuldu, 0 atlandı. 2 fatura taslağı "
            "oluşturuldu. Taslaklar: #1/sipariş#1, #2/sipariş#2.");
  // A limit of 0 still handles one invoice: one of the two drafts is issued, while the report
  // repeats the limit as it was given. The -5 below behaves the same way.
  EXPECT_EQ(run("issue_draft_invoices", 0),
            "Fatura belge job tamamlandı: limit=0, 1 belgeye çevrildi, 0 atlandı. 1 fatura "
            "belgeye çevrildi. Belgeler: #1/sipariş#1.");
  // The account does not ask for live submission, so the link is only prepared, yet the report
  // counts it among the sent ones.
  EXPECT_EQ(run("submit_invoice_links", -5),
            "Fatura link gönderim job tamamlandı: limit=-5, 1 gönderildi, 0 atlandı. 1 fatura "
            "linki hazırlandı; canlı gönderim kapalı olduğu için pazaryerine gönderilmedi. "
            "Gönderimler: #1/sipariş#1.");
  // The one issued invoice was handled by the run before and the other is still a draft, so
  // nothing is left to send and the list of results is missing.
  EXPECT_EQ(run("submit_invoice_links", 25),
            "Fatura link gönderim job tamamlandı: limit=25, 0 gönderildi, 0 atlandı. 0 fatura "
            "pazaryerine gönderildi.");

  const auto request = fake.requests().front();
  EXPECT_EQ(request.target, "/orders");
}

TEST_F(WorkflowJobsTest, AJobWithoutPayloadFailsWithItsOwnText) {
  const jobs::JobContext context{profile(), keyring()};
  const struct {
    const char* type;
    const char* error;
  } cases[] = {
      {"import_orders", "Sipariş import job payload bulunamadi."},
      {"create_invoice_drafts", "Fatura taslak job payload bulunamadi."},
      {"issue_draft_invoices", "Fatura belge job payload bulunamadi."},
      {"submit_invoice_links", "Fatura link gönderim job payload bulunamadi."},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(user_error_text([&] {
                jobs::find_job_handler(c.type)->run(context, workflow_job(c.type, std::nullopt));
              }),
              c.error);
  }
}

TEST_F(WorkflowJobsTest, ThreeOrdersGoFromPendingToSubmittedThroughTheFourQueuedJobs) {
  account();
  const ordered_json queued = ok("enqueue_orders_invoice_workflow", {{"limit", 25}});
  ASSERT_EQ(queued.size(), 4u);

  // A limit of 10 covers the four jobs in one call. Each finds work only when the earlier ones
  // have finished, so three submitted invoices also prove the running order.
  const ordered_json runs = ok("run_due_jobs", {{"limit", 10}});

  EXPECT_EQ(runs["processed_count"], 4);
  EXPECT_EQ(job_rows(), (Texts{"import_orders|success", "create_invoice_drafts|success",
                               "issue_draft_invoices|success", "submit_invoice_links|success"}));
  EXPECT_EQ(rows("SELECT DISTINCT invoice_status FROM marketplace_orders"), Texts{"submitted"});
  EXPECT_EQ(row("SELECT COUNT(*) FROM invoices WHERE marketplace_submission_status = "
                "'submitted'"),
            "3");
  EXPECT_EQ(fake.requests().size(), 1u) << "links that are not live stay local";
}

TEST_F(WorkflowJobsTest, ALiveMarketplaceRefusesTheTestInvoicesOfTheQueuedWorkflow) {
  account({{"invoice_submission_mode", "live"}});
  ok("enqueue_orders_invoice_workflow", {{"limit", 25}});
  ok("run_due_jobs", {{"limit", 10}});

  // The refusal falls on the invoices and not on the job: the link job succeeds although each
  // invoice ends as failed.
  EXPECT_EQ(job_rows(), (Texts{"import_orders|success", "create_invoice_drafts|success",
                               "issue_draft_invoices|success", "submit_invoice_links|success"}));
  EXPECT_EQ(rows("SELECT DISTINCT marketplace_submission_status FROM invoices"), Texts{"failed"});
  for (const auto& request : fake.requests()) EXPECT_EQ(request.path, "/orders");
}

TEST_F(WorkflowJobsTest, AMarketplaceErrorFailsTheLinkJobForALaterRetry) {
  account({{"invoice_submission_mode", "live"}});
  add_order(1);
  // The provider is not the test one, so the invoice is not refused beforehand and its link
  // reaches the fake, which answers with 500.
  add_invoice(1, 1, "issued",
              "provider_code = 'efinans', invoice_number = 'EF-1', document_url = "
              "'https://efatura.test/1.pdf'");
  fake.route({"POST", "/orders/invoice-link"}, FakeReply{500, R"({"message":"bakımda"})"});

  EXPECT_EQ(user_error_text([&] { run("submit_invoice_links", 25); }),
            "Pazaryeri fatura link gönderim isteği hata döndü: 500 Internal Server Error. Detay: "
            "Kalem sonucu: hata=bakımda; bakımda");
  // The document stays issued and only its submission is marked failed, so a later run has nothing
  // to issue again.
  EXPECT_EQ(row("SELECT status, marketplace_submission_status FROM invoices"), "issued|failed");
}

}  // namespace
}  // namespace kalvento::core::orders
