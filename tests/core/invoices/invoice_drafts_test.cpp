/*
 * Pins how marketplace orders become invoice drafts, from the plain readiness and input checks up
 * to the single and batch creation that write to the database. The first two tests work on values
 * alone; the fixture tests add orders, call the creation functions on profile().db and read the
 * tables back with SQL. An order starts as pending and moves to draft_created together with its
 * new invoice, and the batch tests rely on that status to find what is left. Messages are compared
 * in full, so a changed wording fails here just like a changed rule.
 */
#include "core/invoices/invoice_drafts.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/invoice_workflow.h"
#include "support/user_error_text.h"

namespace kalvento::core::invoices {
namespace {

using kalvento::testing::user_error_text;
using Texts = std::vector<std::string>;

TEST(InvoiceDraftReadiness, ListsEveryMissingFieldInOrder) {
  // Either of the two addresses is enough, and this row has only the second. The last two numbers
  // act as item count and invalid item count: 0 and 0 ask for an item, 2 and 1 ask for a valid
  // one, and 0 and 3 give both labels.
  const InvoiceDraftReadinessRow ready{"Ayşe", std::nullopt, " Adres ", "TRY", 10, 1, 0};
  const struct {
    InvoiceDraftReadinessRow row;
    Texts labels;
  } cases[] = {
      {ready, {}},
      {{"Ayşe", "Teslimat", std::nullopt, "TRY", 10, 1, 0}, {}},
      {{" ", " ", std::nullopt, "TRY", 10, 1, 0}, {"alıcı adı", "fatura veya teslimat adresi"}},
      {{"Ayşe", "A", "A", " ", 0, 0, 0},
       {"para birimi", "pozitif sipariş tutarı", "sipariş kalemi"}},
      {{"Ayşe", "A", "A", "TRY", 10, 2, 1}, {"geçerli sipariş kalemi"}},
      {{std::nullopt, std::nullopt, std::nullopt, "", -1, 0, 3},
       {"alıcı adı", "fatura veya teslimat adresi", "para birimi", "pozitif sipariş tutarı",
        "sipariş kalemi", "geçerli sipariş kalemi"}},
  };
  // The whole vectors are compared, so the order of the labels counts as well as their presence.
  // All faults are collected; the check does not stop at the first one.
  for (const auto& c : cases) EXPECT_EQ(invoice_draft_readiness_errors(c.row), c.labels);

  // A name made of an ordinary space and a no-break space is still blank, so trimming plain ASCII
  // whitespace alone would not pass here.
  EXPECT_TRUE(is_invalid_invoice_line(" \u00a0", 1, 1, 1));
  EXPECT_TRUE(is_invalid_invoice_line("Kupa", 0, 1, 1));
  // Price and total must be above zero, not at least one: 0.01 is accepted.
  EXPECT_FALSE(is_invalid_invoice_line("Kupa", 1, 0.01, 0.01));
}

TEST(InvoiceEngine, ChecksTheOrderAndTypeAndTrimsTheProvider) {
  EXPECT_EQ(user_error_text([] {
              InvoiceEngine::create_draft({0, "e_arsiv", std::nullopt});
            }),
            "Sipariş id geçersiz.");
  // The order id is valid here, so the call gets past the first check and reaches the blank type.
  EXPECT_EQ(user_error_text([] {
              InvoiceEngine::create_draft({1, "  ", std::nullopt});
            }),
            "Fatura tipi boş olamaz.");
  const InvoiceDraft draft = InvoiceEngine::create_draft({1, " e_arsiv ", " logo "});
  EXPECT_EQ(draft.invoice_type, "e_arsiv");
  EXPECT_EQ(draft.provider_code, "logo");
  EXPECT_EQ(draft.status, "draft");
  EXPECT_EQ(draft.marketplace_submission_status, "not_submitted");
  // A blank provider becomes no provider at all, not an empty string, and is no error, unlike a
  // blank type.
  EXPECT_EQ(InvoiceEngine::create_draft({1, "e_arsiv", " "}).provider_code, std::nullopt);
}

class InvoiceDraftsTest : public kalvento::testing::InvoiceWorkflowTest {};

TEST_F(InvoiceDraftsTest, ADraftTakesTheNewestActiveProviderAndMovesTheOrder) {
  add_order(1);
  add_order(2);
  add_order(3);
  // Order 1 is drafted before any provider account exists, which is why its provider_code is NULL
  // below.
  EXPECT_EQ(create_invoice_draft_for_order_internal(profile().db, 1).message,
            "Fatura taslağı oluşturuldu: #1");

  add_provider_account(1, "logo", 1, 5);
  add_provider_account(2, "efinans", 1, 5);  // same change, higher id
  // This account has the latest change but is inactive, so it loses to the two older ones. Between
  // those the tie goes to the higher id, and order 2 gets efinans.
  add_provider_account(3, "mock_provider", 0, 9);
  create_invoice_draft_for_order_internal(profile().db, 2);

  // The last column is a comparison that SQLite returns as 1 when both timestamps are equal, so
  // the test needs no fixed clock.
  EXPECT_EQ(rows("SELECT id, order_id, provider_code, invoice_type, status, "
                 "marketplace_submission_status, created_at = updated_at FROM invoices"),
            (Texts{"1|1|NULL|e_arsiv|draft|not_submitted|1",
                   "2|2|efinans|e_arsiv|draft|not_submitted|1"}));
  // Order 3 was not asked for and stays pending: a draft moves its own order only.
  EXPECT_EQ(rows("SELECT invoice_status FROM marketplace_orders ORDER BY id"),
            (Texts{"draft_created", "draft_created", "pending"}));

  EXPECT_EQ(user_error_text([&] { create_invoice_draft_for_order_internal(profile().db, 1); }),
            "Bu sipariş için fatura taslağı zaten var: #1");
  EXPECT_EQ(user_error_text([&] { create_invoice_draft_for_order_internal(profile().db, 9); }),
            "Sipariş bulunamadı.");
  // Two faults at once show that the refusal lists them together, joined by a comma in the order
  // of the readiness check.
  exec("UPDATE marketplace_orders SET shipping_address = NULL, gross_total = 0 WHERE id = 3");
  EXPECT_EQ(user_error_text([&] { create_invoice_draft_for_order_internal(profile().db, 3); }),
            "Fatura taslağı oluşturulamaz. Eksik/hatalı alanlar: fatura veya teslimat adresi, "
            "pozitif sipariş tutarı");
  // The three refusals inserted nothing; the two invoices from the start are still the only ones.
  EXPECT_EQ(row("SELECT COUNT(*) FROM invoices"), "2");
}

TEST_F(InvoiceDraftsTest, TheBatchGoesOldestFirstAndSkipsOrdersItCannotDraft) {
  add_order(1, 5);
  add_order(2, 1, "buyer_name = NULL");  // the oldest, and not ready
  add_order(3, 3);
  // Without ordered_at the order is placed by updated_at. 4 January puts it between order 3 on day
  // 3 and order 1 on day 5, hence the result 3, 4, 1.
  add_order(4, 2, "ordered_at = NULL, updated_at = '2026-01-04T00:00:00+00:00'");
  add_order(5, 6);
  add_invoice(1, 5, "draft");
  // Adding the invoice moved order 5 on, so it is set back to pending. That leaves a pending order
  // that already has an invoice, which the batch has to skip without ending.
  exec("UPDATE marketplace_orders SET invoice_status = 'pending' WHERE id = 5");

  const InvoiceDraftBatchResultDto batch =
      create_invoice_drafts_for_pending_orders_internal(profile().db, 25);

  EXPECT_EQ(batch.created_count, 3u);
  EXPECT_EQ(batch.skipped_count, 2u);
  EXPECT_EQ(batch.message, "3 fatura taslağı oluşturuldu.");
  Texts drafted;
  for (const auto& draft : batch.drafts) drafted.push_back(std::to_string(draft.order_id));
  EXPECT_EQ(drafted, (Texts{"3", "4", "1"}));

  // A limit of 0 still walks the pending orders, as the two skipped ones show.
  const InvoiceDraftBatchResultDto none =
      create_invoice_drafts_for_pending_orders_internal(profile().db, 0);
  EXPECT_EQ(none.created_count, 0u);
  EXPECT_EQ(none.skipped_count, 2u) << "orders 2 and 5 are still pending and cannot be drafted";
}

TEST_F(InvoiceDraftsTest, TheBatchWalksPastIncompleteOrdersUntilItHasItsDrafts) {
  // Each order is complete (+) or lacks its buyer (-), the oldest first.
  const struct {
    std::string orders;
    int limit;
    Texts drafted;
    // Counts only the incomplete orders passed before the limit was reached. For "-+-+" with limit
    // 1 the walk ends at order 2, so order 3 is not counted and the result is 1.
    std::uint64_t skipped;
  } cases[] = {
      {"--+++", 2, {"3", "4"}, 2}, {"--+++", 25, {"3", "4", "5"}, 2},
      {"---", 1, {}, 3},           {"+-+", 1, {"1"}, 0},
      {"-+-+", 1, {"2"}, 1},       {"-+-+", 0, {"2"}, 1},
  };
  for (const auto& c : cases) {
    // Each case starts from empty tables because the ids begin at 1 again. Rows that refer to an
    // order are deleted before the order itself.
    exec(
        "DELETE FROM invoices; DELETE FROM marketplace_order_items; "
        "DELETE FROM marketplace_orders;");
    for (std::size_t k = 0; k < c.orders.size(); ++k) {
      const int id = static_cast<int>(k) + 1;
      // The id doubles as the day, so the position in the string is also the age of the order.
      add_order(id, id, c.orders[k] == '-' ? "buyer_name = ' '" : "");
    }

    const InvoiceDraftBatchResultDto batch =
        create_invoice_drafts_for_pending_orders_internal(profile().db, c.limit);

    Texts drafted;
    for (const auto& draft : batch.drafts) drafted.push_back(std::to_string(draft.order_id));
    EXPECT_EQ(drafted, c.drafted) << c.orders << " limit " << c.limit;
    EXPECT_EQ(batch.skipped_count, c.skipped) << c.orders << " limit " << c.limit;
    // Skipped orders stay pending, as do those behind the limit: "--+++" with limit 2 leaves 5 - 2
    // = 3.
    EXPECT_EQ(row("SELECT COUNT(*) FROM marketplace_orders WHERE invoice_status = 'pending'"),
              std::to_string(c.orders.size() - c.drafted.size()))
        << c.orders << " limit " << c.limit;
  }
}

TEST_F(InvoiceDraftsTest, TheWalkCrossesPagesOfIncompleteOrders) {
  // The CASE has no ELSE, so orders 1 to 240 get a NULL buyer and only the newest ten are
  // complete. Minutes and seconds come from k / 60 and k % 60, so 241 becomes 00:04:01 and the
  // times rise with the id.
  exec(R"(
    WITH RECURSIVE n(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM n WHERE k < 250)
    INSERT INTO marketplace_orders (id, marketplace_id, marketplace_code, marketplace_order_id,
      status, buyer_name, shipping_address, gross_total, ordered_at, created_at, updated_at)
    SELECT k, 3, 'opencart', 'OC-' || k, 'Created', CASE WHEN k > 240 THEN 'Ayşe' END, 'Adres',
      10, printf('2026-01-01T00:%02d:%02d+00:00', k / 60, k % 60), 't', 't' FROM n;
    INSERT INTO marketplace_order_items (order_id, product_name, quantity, unit_price,
      line_total, created_at)
    SELECT id, 'Kupa', 1, 10, 10, 't' FROM marketplace_orders;)");

  const InvoiceDraftBatchResultDto batch =
      create_invoice_drafts_for_pending_orders_internal(profile().db, 25);

  EXPECT_EQ(batch.created_count, 10u);
  // Ten drafts stay under the limit of 25, so the walk goes through all 250 orders and counts each
  // incomplete one once, even across pages.
  EXPECT_EQ(batch.skipped_count, 240u);
  EXPECT_EQ(batch.drafts.front().order_id, 241);
  EXPECT_EQ(batch.drafts.back().order_id, 250);
}

TEST_F(InvoiceDraftsTest, TheBatchTakesAtMostAHundredOrders) {
  // These orders have no ordered_at and share one updated_at, so only the id is left to order
  // them.
  exec(R"(
    WITH RECURSIVE n(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM n WHERE k < 101)
    INSERT INTO marketplace_orders (id, marketplace_id, marketplace_code, marketplace_order_id,
      status, buyer_name, shipping_address, gross_total, created_at, updated_at)
    SELECT k, 3, 'opencart', 'OC-' || k, 'Created', 'Ayşe', 'Adres', 10, 't', 't' FROM n;
    INSERT INTO marketplace_order_items (order_id, product_name, quantity, unit_price,
      line_total, created_at)
    SELECT id, 'Kupa', 1, 10, 10, 't' FROM marketplace_orders;)");
  // The limit of 500 is cut to 100, which leaves one of the 101 orders for the second call.
  EXPECT_EQ(create_invoice_drafts_for_pending_orders_internal(profile().db, 500).created_count,
            100u);
  const auto last = create_invoice_drafts_for_pending_orders_internal(profile().db, 500);
  EXPECT_EQ(last.created_count, 1u);
  EXPECT_EQ(last.drafts[0].order_id, 101);
}

}  // namespace
}  // namespace kalvento::core::invoices
