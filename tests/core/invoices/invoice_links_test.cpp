/*
 * Tests handing the document links of issued invoices to a marketplace, with a fake HTTP server on
 * the other side. With a live account the link is posted and the invoice ends as submitted or
 * failed; without one the adapter only prepares a message locally, and the invoice still reads as
 * submitted but can be sent once live mode is on. This difference runs through the single sends,
 * the batches, the error texts and the counts. Tests that begin with prepared links therefore call
 * live_account() only afterwards, since it switches the later sends to HTTP.
 */
#include "core/invoices/invoice_links.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <future>
#include <string>
#include <vector>

#include "core/interrupted_work.h"
#include "core/marketplaces/marketplace_adapter.h"
#include "fakes/fake_marketplace.h"
#include "support/invoice_workflow.h"
#include "support/user_error_text.h"

namespace kalvento::core::invoices {
namespace {

using namespace std::chrono_literals;
using kalvento::testing::FakeMarketplace;
using kalvento::testing::FakeReply;
using kalvento::testing::user_error_text;
using nlohmann::json;
using Texts = std::vector<std::string>;

constexpr const char* kLinkPath = "/orders/invoice-link";

// Adds issued invoices, a live account and short calls for sending to the workflow fixture. Both
// calls use the same database and keyring, so a test can mix single sends and batches on the same
// rows.
class InvoiceLinksTest : public kalvento::testing::InvoiceWorkflowTest {
 protected:
  // An issued invoice of order `id` (its invoice has the same id) from `provider` with `url`.
  void add_issued(int id, const std::string& provider = "efinans",
                  const std::string& url = "https://efatura.test/1.pdf") {
    add_order(id);
    // The number follows from the id, so invoice 4 gets EF-4. With the default arguments the
    // invoice passes the checks of a live send as well.
    add_invoice(id, id, "issued",
                fmt::format("provider_code = '{}', invoice_number = 'EF-{}', document_url = '{}'",
                            provider, id, url));
  }

  // Both settings are needed: base_url leads the requests to the fake, and the mode makes the
  // adapter send them instead of preparing the link.
  void live_account() {
    add_marketplace_account(
        1, json{{"base_url", fake.base_url()}, {"invoice_submission_mode", "live"}}.dump());
  }

  InvoiceMarketplaceSubmissionResultDto submit(std::int64_t id) {
    return submit_invoice_to_marketplace_internal(profile().db, keyring(), id);
  }
  // The default limit is larger than the number of invoices in any of these tests, so it cuts
  // nothing off.
  InvoiceMarketplaceSubmissionBatchResultDto batch(std::int64_t limit = 25) {
    return submit_issued_invoices_to_marketplace_internal(profile().db, keyring(), limit);
  }

  FakeMarketplace fake;
};

TEST_F(InvoiceLinksTest, WithoutALiveAccountTheAdapterAnswersLocallyAndTheOrderIsSubmitted) {
  add_issued(1, "mock_provider", "dorvale://invoices/1");

  const InvoiceMarketplaceSubmissionResultDto sent = submit(1);

  EXPECT_EQ(sent.status, "submitted");
  EXPECT_TRUE(sent.link_prepared_locally);
  EXPECT_EQ(sent.message,
            "generic: Generic fatura link payload'u hazırlandı: invoice_id=1 order_id=1 "
            "marketplace_order_id=OC-1 invoice_number=EF-1 document_url=dorvale://invoices/1");
  // The stored message is the returned one, word for word. It matters later, because the message
  // is what tells a prepared link from a sent one.
  EXPECT_EQ(row("SELECT status, marketplace_submission_status, marketplace_submission_message "
                "FROM invoices"),
            "issued|submitted|" + sent.message);
  EXPECT_EQ(row("SELECT invoice_status FROM marketplace_orders"), "submitted");
  // Nothing was sent: sending again only prepares it again, and a batch leaves it for live mode.
  EXPECT_TRUE(submit(1).link_prepared_locally);
  // Without a live account a batch does not prepare the same link twice, or each run would report
  // it again.
  EXPECT_EQ(batch().submitted_count, 0u);
  EXPECT_TRUE(fake.requests().empty());
}

TEST_F(InvoiceLinksTest, APreparedLinkGoesOutOnceSubmissionIsLiveAndThenCountsAsSent) {
  add_issued(1);
  add_issued(2);
  // Both invoices are prepared while no account is live, which marks them submitted without any
  // request.
  EXPECT_EQ(batch().message,
            "2 fatura linki hazırlandı; canlı gönderim kapalı olduğu için pazaryerine "
            "gönderilmedi.");
  fake.route({"POST", kLinkPath}, FakeReply{200, R"({"message":"tamam"})"});
  live_account();

  // The invoice already reads as submitted, yet it is accepted because its link was only prepared.
  const InvoiceMarketplaceSubmissionResultDto one = submit(1);
  EXPECT_FALSE(one.link_prepared_locally);
  const InvoiceMarketplaceSubmissionBatchResultDto rest = batch();
  EXPECT_EQ(rest.message, "1 fatura pazaryerine gönderildi.");
  // Invoice 1 has really been sent by now, so the batch finds only the other prepared one.
  ASSERT_EQ(rest.invoices.size(), 1u);
  EXPECT_EQ(rest.invoices[0].invoice_id, 2);

  const auto requests = fake.requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(json::parse(requests[0].body)["invoice_id"], 1);
  EXPECT_EQ(json::parse(requests[1].body)["invoice_id"], 2);
  // The same call as above is refused now: the live answer has replaced the prepared message, and
  // the link counts as sent.
  EXPECT_EQ(user_error_text([&] { submit(1); }), "Fatura pazaryerine zaten gönderilmiş.");
  EXPECT_EQ(batch().submitted_count, 0u);
  // Neither the refused call nor the empty batch added a request to the two from before.
  EXPECT_EQ(fake.requests().size(), 2u);
}

TEST(InvoiceLinkOutcomeTest, EveryAdaptersLocalResultReadsAsPreparedAndALiveOneAsSent) {
  const marketplaces::MarketplaceInvoiceSubmissionPayload payload{1, 2, "TY-1", "EF-1",
                                                                  "https://efatura.test/1.pdf"};
  for (const char* code : {"trendyol", "pazarama", "opencart"}) {
    SCOPED_TRACE(code);
    // The stub mode makes each adapter answer on its own, so no server is needed here.
    const marketplaces::MarketplaceAccountContext context{1, 3, code, std::nullopt,
                                                          R"({"invoice_submission_mode":"stub"})"};
    // The check sees nothing but the message text. Rewording an adapter's local answer without
    // adapting the check would make prepared links look sent, and they would never go out live.
    EXPECT_TRUE(is_locally_prepared_link(marketplaces::marketplace_adapter_for(code)
                                             ->submit_invoice_link(context, payload)
                                             .message));
  }
  // The opposite case: the message of a successful live send must not match, or the invoice could
  // be sent twice.
  EXPECT_FALSE(
      is_locally_prepared_link("opencart: Canlı fatura link gönderim HTTP isteği başarılı."));
}

TEST(InvoiceLinkOutcomeTest, TheBatchMessageNamesPreparedLinksApartFromSentOnes) {
  // Zero and zero use the wording for sent links. Prepared links alone get their own sentence, and
  // a mix names both numbers, with the sent ones first.
  const struct {
    std::size_t sent, prepared;
    const char* message;
  } cases[] = {
      {0, 0, "0 fatura pazaryerine gönderildi."},
      {3, 0, "3 fatura pazaryerine gönderildi."},
      {0, 25,
       "25 fatura linki hazırlandı; canlı gönderim kapalı olduğu için pazaryerine gönderilmedi."},
      {2, 1,
       "2 fatura pazaryerine gönderildi; 1 fatura linki hazırlandı, canlı gönderim kapalı olduğu "
       "için pazaryerine gönderilmedi."},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(submission_batch_message(c.sent, c.prepared), c.message);
  }
}

TEST_F(InvoiceLinksTest, APreparedLinkThatFailsLiveLeavesItsOrderIssued) {
  add_issued(1);
  add_issued(2);
  // Runs before the account is live, so both orders are moved to submitted by a link that was only
  // prepared.
  batch();
  fake.route({"POST", kLinkPath}, FakeReply{500, R"({"message":"bakımda"})"});
  live_account();

  EXPECT_NE(user_error_text([&] { submit(1); }), "");
  // The failed send takes the order of invoice 1 back from submitted to issued, because the
  // marketplace does not have its link. Invoice 2 was not tried and keeps its prepared state.
  EXPECT_EQ(rows("SELECT v.marketplace_submission_status, o.invoice_status FROM invoices v "
                 "JOIN marketplace_orders o ON o.id = v.order_id ORDER BY v.id"),
            (Texts{"failed|issued", "submitted|submitted"}));
}

TEST_F(InvoiceLinksTest, RefusalsWriteNothingAndTheBatchSkipsThem) {
  add_order(1);
  add_invoice(1, 1, "draft");
  add_issued(2);
  // A blank number counts as missing, the same as an empty marketplace order id below.
  exec("UPDATE invoices SET invoice_number = ' ' WHERE id = 2");
  add_issued(3);
  exec("UPDATE marketplace_orders SET marketplace_order_id = '' WHERE id = 3");
  add_issued(4);
  const std::string before = row("SELECT group_concat(status || updated_at) FROM invoices");

  EXPECT_EQ(user_error_text([&] { submit(1); }), "Issued olmayan fatura pazaryerine gönderilemez.");
  EXPECT_EQ(user_error_text([&] { submit(2); }),
            "Fatura linki pazaryerine gönderilemez. Eksik/hatalı alanlar: fatura numarası");
  EXPECT_EQ(user_error_text([&] { submit(3); }),
            "Fatura linki pazaryerine gönderilemez. Eksik/hatalı alanlar: pazaryeri sipariş id");
  EXPECT_EQ(user_error_text([&] { submit(9); }), "Fatura bulunamadı.");
  // Has to be compared before the batch runs, since the batch changes invoice 4.
  EXPECT_EQ(row("SELECT group_concat(status || updated_at) FROM invoices"), before);

  const InvoiceMarketplaceSubmissionBatchResultDto result = batch();
  EXPECT_EQ(result.submitted_count, 1u);
  // Only invoices 2 and 3 count as skipped. Invoice 1 is a draft and is not picked up by the batch
  // at all.
  EXPECT_EQ(result.skipped_count, 2u);
  EXPECT_EQ(result.message,
            "1 fatura linki hazırlandı; canlı gönderim kapalı olduğu için pazaryerine "
            "gönderilmedi.");
  EXPECT_EQ(result.invoices[0].invoice_id, 4);
}

TEST_F(InvoiceLinksTest, ALiveMarketplaceRefusesTestInvoicesAndGetsNothing) {
  live_account();
  // Invoice 1 has both marks of a test invoice, the mock provider and a link that is not a web
  // address. Invoices 2 and 3 have one each, which shows that either is enough. Invoice 4 has
  // none, since the scheme is compared without regard to case.
  add_issued(1, "mock_provider", "dorvale://invoices/1");
  add_issued(2, "efinans", "file:///tmp/2.pdf");
  add_issued(3, "mock_provider", "https://efatura.test/3.pdf");
  add_issued(4, "efinans", "HTTPS://efatura.test/4.pdf");

  EXPECT_EQ(user_error_text([&] { submit(1); }),
            "Test faturası canlı pazaryerine gönderilemez: #1");
  const InvoiceMarketplaceSubmissionBatchResultDto result = batch();

  EXPECT_EQ(result.submitted_count, 1u);
  // Invoice 1 is included although it was refused just before: a failed submission is tried again
  // by the next batch.
  EXPECT_EQ(result.skipped_count, 3u);
  EXPECT_EQ(result.message, "1 fatura pazaryerine gönderildi.");
  EXPECT_FALSE(result.invoices[0].link_prepared_locally);
  // The refusal is stored with the id of its own invoice. The invoice itself stays issued; only
  // its submission is failed.
  EXPECT_EQ(rows("SELECT id, status, marketplace_submission_status, marketplace_submission_message "
                 "FROM invoices ORDER BY id"),
            (Texts{"1|issued|failed|Test faturası canlı pazaryerine gönderilemez: #1",
                   "2|issued|failed|Test faturası canlı pazaryerine gönderilemez: #2",
                   "3|issued|failed|Test faturası canlı pazaryerine gönderilemez: #3",
                   "4|issued|submitted|opencart: Canlı fatura link gönderim HTTP isteği "
                   "başarılı."}));
  const auto requests = fake.requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(json::parse(requests[0].body)["invoice_id"], 4);
}

TEST_F(InvoiceLinksTest, AMarketplaceErrorMarksTheInvoiceFailedEndsTheBatchAndRetriesItLast) {
  live_account();
  add_issued(1);
  add_issued(2);
  fake.route({"POST", kLinkPath}, FakeReply{500, R"({"message":"bakımda"})"});

  // No link went out before the error, so the text carries no count of sent invoices.
  EXPECT_EQ(user_error_text([&] { batch(); }),
            "Pazaryeri fatura link gönderim isteği hata döndü: 500 Internal Server Error. Detay: "
            "Kalem sonucu: hata=bakımda; bakımda");
  // The batch ends at the first marketplace error, so invoice 2 has not been tried and keeps
  // not_submitted.
  EXPECT_EQ(rows("SELECT id, status, marketplace_submission_status FROM invoices ORDER BY id"),
            (Texts{"1|issued|failed", "2|issued|not_submitted"}));
  EXPECT_EQ(row("SELECT invoice_status FROM marketplace_orders WHERE id = 1"), "issued");

  fake.route({"POST", kLinkPath}, FakeReply{200, R"({"message":"tamam"})"});
  // A limit of 1 shows only the head of the queue, which is how the place of the failed invoice
  // becomes visible.
  const InvoiceMarketplaceSubmissionBatchResultDto result = batch(1);
  ASSERT_EQ(result.invoices.size(), 1u);
  EXPECT_EQ(result.invoices[0].invoice_id, 2) << "the failed invoice waits behind the others";
  EXPECT_EQ(batch().invoices[0].invoice_id, 1);
}

TEST_F(InvoiceLinksTest, ALinkTheMarketplaceHoldsSinceACrashIsMarkedSent) {
  live_account();
  add_issued(1);
  add_issued(2);
  // The program ended while invoice 1 was at the marketplace: it got the link, the row did not.
  exec("UPDATE invoices SET status = 'sending' WHERE id = 1");
  // Recovery turns the claimed row back into an issued invoice with a failed submission. Without
  // it the invoice would stay in sending and could not be picked up again.
  core::recover_interrupted_work(profile());
  ASSERT_EQ(row("SELECT status, marketplace_submission_status FROM invoices WHERE id = 1"),
            "issued|failed");
  // The reply depends on the invoice: 1 is answered with a conflict saying the link is already
  // there, 2 with a plain success.
  fake.route({"POST", kLinkPath}, [](const kalvento::testing::RecordedRequest& request) {
    return json::parse(request.body)["invoice_id"] == 1
               ? FakeReply{409, R"({"message":"fatura linki zaten gönderilmiş"})"}
               : FakeReply{200, R"({"message":"tamam"})"};
  });

  const InvoiceMarketplaceSubmissionBatchResultDto result = batch();

  // The conflict counts as a success. Treated as an error it would end the batch and leave invoice
  // 1 failed, although the marketplace has its link.
  EXPECT_EQ(result.submitted_count, 2u);
  EXPECT_EQ(rows("SELECT id, status, marketplace_submission_status, marketplace_submission_message "
                 "FROM invoices ORDER BY id"),
            (Texts{"1|issued|submitted|opencart: Fatura linki pazaryerinde zaten kayıtlı; "
                   "gönderilmiş sayıldı. API mesajı: Kalem sonucu: hata=fatura linki zaten "
                   "gönderilmiş; fatura linki zaten gönderilmiş",
                   "2|issued|submitted|opencart: Canlı fatura link gönderim HTTP isteği "
                   "başarılı."}));
  EXPECT_EQ(rows("SELECT invoice_status FROM marketplace_orders ORDER BY id"),
            (Texts{"submitted", "submitted"}));
}

TEST_F(InvoiceLinksTest, ABatchEndedByAnErrorSaysHowManyLinksItSent) {
  live_account();
  add_issued(1);
  add_issued(2);
  add_issued(3);
  // Only invoice 3 fails, so two links are out before the batch ends.
  fake.route({"POST", kLinkPath}, [](const kalvento::testing::RecordedRequest& request) {
    return json::parse(request.body)["invoice_id"] == 3 ? FakeReply{500, R"({"message":"bakımda"})"}
                                                        : FakeReply{200, R"({"message":"tamam"})"};
  });

  // The count goes into the error text because a batch that throws returns no result to read it
  // from.
  EXPECT_EQ(user_error_text([&] { batch(); }),
            "Pazaryeri fatura link gönderim isteği hata döndü: 500 Internal Server Error. Detay: "
            "Kalem sonucu: hata=bakımda; bakımda (Hatadan önce 2 fatura pazaryerine gönderildi.)");
  EXPECT_EQ(rows("SELECT marketplace_submission_status FROM invoices ORDER BY id"),
            (Texts{"submitted", "submitted", "failed"}));
}

TEST_F(InvoiceLinksTest, ABatchEndedByAnErrorCountsOnlyTheLinksItReallySent) {
  live_account();
  // Trendyol has no account: its links are only prepared locally.
  const auto add_local = [&](int id) {
    // Moves the order to a marketplace that the live account does not cover, so live and local
    // links meet in one batch.
    add_order(id, 1, "marketplace_id = 1, marketplace_code = 'trendyol'");
    add_invoice(id, id, "issued",
                fmt::format("provider_code = 'efinans', invoice_number = 'EF-{0}', "
                            "document_url = 'https://efatura.test/{0}.pdf'",
                            id));
  };
  add_local(1);
  add_issued(2);
  fake.route({"POST", kLinkPath}, [](const kalvento::testing::RecordedRequest& request) {
    return json::parse(request.body)["invoice_id"] == 2 ? FakeReply{500, R"({"message":"bakımda"})"}
                                                        : FakeReply{200, R"({"message":"tamam"})"};
  });
  const std::string error =
      "Pazaryeri fatura link gönderim isteği hata döndü: 500 Internal Server Error. Detay: "
      "Kalem sonucu: hata=bakımda; bakımda";
  // Invoice 1 came before the error but was only prepared, so the error has no count, just as if
  // nothing had come before it.
  EXPECT_EQ(user_error_text([&] { batch(); }), error);

  // The failed invoice 2 now waits behind a prepared link and a sent one.
  add_local(3);
  add_issued(4);
  // The order is now 3, 4, 2: one link prepared, one sent, then the failure. The count is
  // therefore 1 and not 2.
  EXPECT_EQ(user_error_text([&] { batch(); }),
            error + " (Hatadan önce 1 fatura pazaryerine gönderildi.)");
  EXPECT_EQ(rows("SELECT id, marketplace_submission_status FROM invoices ORDER BY id"),
            (Texts{"1|submitted", "2|failed", "3|submitted", "4|submitted"}));
}

TEST_F(InvoiceLinksTest, ADatabaseErrorEndsTheBatchUnchanged) {
  live_account();
  add_issued(1);
  add_issued(2);
  fake.route({"POST", kLinkPath}, FakeReply{200, R"({"message":"tamam"})"});
  // Makes any update of invoice 2 fail inside the database, while invoice 1 can still be stored.
  exec(
      "CREATE TRIGGER invoice_2_fails BEFORE UPDATE ON invoices WHEN NEW.id = 2 "
      "BEGIN SELECT RAISE(ABORT, 'disk dolu'); END");

  // A database error must come out with its own text, not as a UserError and without the count of
  // sent links, although invoice 1 went out before it. The handler for UserError stands first so
  // that such an error is reported as wrapped and not taken by the general one.
  try {
    batch();
    ADD_FAILURE() << "the batch went through";
  } catch (const UserError& wrapped) {
    ADD_FAILURE() << "wrapped as a user's error: " << wrapped.what();
  } catch (const std::exception& failed) {
    EXPECT_STREQ(failed.what(), "disk dolu");
  }
  // The result of invoice 1 is kept, so the rows are stored one by one and not rolled back with
  // the batch.
  EXPECT_EQ(row("SELECT marketplace_submission_status FROM invoices WHERE id = 1"), "submitted");
}

TEST_F(InvoiceLinksTest, TwoCallersSendingOneInvoiceReachTheMarketplaceOnce) {
  live_account();
  add_issued(1);
  // The delay of two seconds keeps the first request open long enough for the second caller to
  // arrive while the row is still claimed.
  fake.route(
      {"POST", kLinkPath},
      FakeReply{200, R"({"message":"tamam"})", {{"Content-Type", "application/json"}}, 2000ms});

  // The second caller starts once the first one's request is at the marketplace, so it meets the
  // claimed row however slowly the machine runs.
  auto first = std::async(std::launch::async, [&] { return user_error_text([&] { submit(1); }); });
  // Waits in steps of 5 ms and gives up after about 10 seconds, so a first caller that never sends
  // makes the test fail instead of hang.
  for (int waited = 0; fake.requests().empty() && waited < 10'000; waited += 5) {
    std::this_thread::sleep_for(5ms);
  }
  const std::string second = user_error_text([&] { submit(1); });
  // get() waits for the first caller to finish, so the row and the request count below are final.
  EXPECT_EQ(first.get(), "<no error>");
  // While the first request runs, the claimed row no longer has the status issued, so the second
  // caller is refused for that reason. Once the send is complete, the last check gets the message
  // for a link already sent.
  EXPECT_EQ(second, "Issued olmayan fatura pazaryerine gönderilemez.");
  EXPECT_EQ(fake.requests().size(), 1u);
  EXPECT_EQ(row("SELECT status, marketplace_submission_status FROM invoices"), "issued|submitted");
  EXPECT_EQ(user_error_text([&] { submit(1); }), "Fatura pazaryerine zaten gönderilmiş.");
}

}  // namespace
}  // namespace kalvento::core::invoices
