/*
 * Tests the invoice overview and the order detail against the fixture's profile database. Each
 * test writes orders, items and invoices as raw SQL, calls the query under test and compares what
 * it reads back. The two fixture helpers fill the common columns, and later UPDATE statements set
 * the provider or the submission message, which tell a test invoice or a merely prepared link from
 * the others. Ids double as dates in several places, so the newest-first lists can be checked by
 * id.
 */
#include "core/orders/orders_overview.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/orders/order_detail.h"
#include "support/catalog_commands.h"
#include "support/user_error_text.h"

namespace kalvento::core::orders {
namespace {

using kalvento::testing::user_error_text;
using Texts = std::vector<std::string>;

// Orders made here belong to marketplace 3, so an account inserted for marketplace 3 applies to
// all of them. The base class supplies the database and the exec() and insert_product() helpers.
class OrdersOverviewTest : public kalvento::testing::CatalogCommandsTest {
 protected:
  // An order of Opencart with `ordered_at` (NULL when empty) and `updated_at`.
  void add_order(int id, const std::string& ordered_at, const std::string& updated_at,
                 const std::string& invoice_status = "pending") {
    // {0} serves as the id and as the marketplace's order number (id 5 gives M-5), and {3} fills
    // created_at and updated_at alike. The order time arrives already quoted or as a bare NULL, so
    // {2} must stay without quotes in the statement.
    exec(fmt::format(
        "INSERT INTO marketplace_orders (id, marketplace_id, marketplace_code, "
        "marketplace_order_id, status, buyer_name, shipping_address, gross_total, "
        "invoice_status, ordered_at, created_at, updated_at) VALUES ({0}, 3, 'opencart', "
        "'M-{0}', 'Created', 'Ayşe', 'Adres', 120, '{1}', {2}, '{3}', '{3}')",
        id, invoice_status, ordered_at.empty() ? "NULL" : "'" + ordered_at + "'", updated_at));
  }

  // The id is also the day in updated_at, so it has to stay between 1 and 9: id 5 is updated on
  // 2026-01-05, and a higher id is newer.
  void add_invoice(int id, int order_id, const std::string& status, const char* number,
                   const char* url, const char* submission) {
    // The quotes are added to the value and not written in the statement, because a quoted NULL
    // would be stored as text.
    const auto text = [](const char* value) {
      return value ? fmt::format("'{}'", value) : std::string("NULL");
    };
    exec(fmt::format(
        "INSERT INTO invoices (id, order_id, status, invoice_number, document_url, "
        "marketplace_submission_status, created_at, updated_at) VALUES ({}, {}, '{}', {}, {}, {}, "
        "'2026-01-01T00:00:00+00:00', '2026-01-0{}T00:00:00+00:00')",
        id, order_id, status, text(number), text(url), text(submission), id));
  }
};

TEST_F(OrdersOverviewTest, AnEmptyProfileGivesZeroCountsAndEmptyLists) {
  // ordered_json keeps the order in which fields are added, so comparing the dump pins the names
  // and order of the fields as well as the zeros.
  const nlohmann::ordered_json overview = orders_invoices_overview(profile().db);
  EXPECT_EQ(overview.dump(),
            R"({"order_count":0,"pending_invoice_count":0,"invoice_count":0,)"
            R"("draft_invoice_count":0,"pending_marketplace_submission_count":0,)"
            R"("submitted_invoice_count":0,"recent_orders":[],"recent_invoices":[]})");
}

TEST_F(OrdersOverviewTest, CountsTheWorkflowAndListsTheNewestOrdersAndInvoices) {
  // Orders are dated by their id, except order 3, which has no order time but was changed in
  // February. Orders 1 to 5 are issued and the other 20 pending, and the total of 25 exceeds the
  // 20 that the list returns.
  for (int k = 1; k <= 25; ++k) {
    add_order(k, k == 3 ? "" : fmt::format("2026-01-{:02}T00:00:00+00:00", k),
              k == 3 ? "2026-02-01T00:00:00+00:00" : "2026-01-01T00:00:00+00:00",
              k <= 5 ? "issued" : "pending");
  }
  // Neither line has a product, so both count as items of order 25 and none as matched.
  exec(
      "INSERT INTO marketplace_order_items (order_id, product_name, product_id, created_at) "
      "VALUES (25, 'A', NULL, 't'), (25, 'B', NULL, 't')");
  add_invoice(1, 1, "draft", nullptr, nullptr, "not_submitted");
  add_invoice(2, 2, "issued", "DV-1", "https://e.test/1", nullptr);   // waits for sending
  add_invoice(3, 3, "issued", "DV-2", nullptr, "not_submitted");      // no link yet
  add_invoice(4, 4, "issued", "DV-3", "https://e.test/3", "failed");  // waits again
  add_invoice(5, 5, "issued", "DV-4", "https://e.test/4", "submitted");

  const OrdersInvoicesOverviewDto overview = orders_invoices_overview(profile().db);

  EXPECT_EQ(overview.order_count, 25);
  EXPECT_EQ(overview.pending_invoice_count, 20);
  EXPECT_EQ(overview.invoice_count, 5);
  EXPECT_EQ(overview.draft_invoice_count, 1);
  // A missing submission status waits just like a failed one, which gives 2 for invoices 2 and 4.
  // The draft, the issued invoice without a link and the submitted one stay out.
  EXPECT_EQ(overview.pending_marketplace_submission_count, 2);
  EXPECT_EQ(overview.submitted_invoice_count, 1);
  ASSERT_EQ(overview.recent_orders.size(), 20u);
  // Order 3 has no order time and sorts by its later change.
  EXPECT_EQ(overview.recent_orders[0].id, 3);
  EXPECT_EQ(overview.recent_orders[1].id, 25);
  EXPECT_EQ(overview.recent_orders[1].item_count, 2);
  EXPECT_EQ(overview.recent_orders[1].matched_item_count, 0);
  // After order 3, position i holds order 26 - i, so position 19 is order 7. Orders 6, 5, 4, 2 and
  // 1 fall beyond the limit.
  EXPECT_EQ(overview.recent_orders[19].id, 7);
  ASSERT_EQ(overview.recent_invoices.size(), 5u);
  // Invoice 5 has the latest updated_at. Its provider and issue time were not set, and they appear
  // as null instead of being left out.
  EXPECT_EQ(nlohmann::ordered_json(overview.recent_invoices[0]).dump(),
            R"({"id":5,"order_id":5,"marketplace_name":"Opencart","marketplace_order_id":"M-5",)"
            R"("provider_code":null,"invoice_type":"e_arsiv","invoice_number":"DV-4",)"
            R"("status":"issued","marketplace_submission_status":"submitted","issued_at":null,)"
            R"("updated_at":"2026-01-05T00:00:00+00:00","is_test":false,)"
            R"("link_prepared_locally":false})");
}

TEST_F(OrdersOverviewTest, MarksTestInvoicesAndLinksThatWereOnlyPrepared) {
  for (int k = 1; k <= 4; ++k) {
    add_order(k, fmt::format("2026-01-0{}T00:00:00+00:00", k), "2026-01-01T00:00:00+00:00",
              "submitted");
    add_invoice(k, k, "issued", "DV-1", "https://e.test/1", "submitted");
  }
  // Two providers are crossed with two messages, so each combination occurs once: 1 is test and
  // prepared, 2 test and sent, 3 only prepared, 4 neither. The doubled apostrophe is SQL's escape
  // for a single one. Invoice 3 carries a message naming invoice_id=1 and is still marked, so that
  // id need not match the invoice.
  exec(
      "UPDATE invoices SET provider_code = 'mock_provider' WHERE id IN (1, 2); "
      "UPDATE invoices SET provider_code = 'efinans' WHERE id IN (3, 4); "
      "UPDATE invoices SET marketplace_submission_message = 'trendyol: Trendyol fatura link "
      "payload''u hazırlandı: invoice_id=1' WHERE id IN (1, 3); "
      "UPDATE invoices SET marketplace_submission_message = 'trendyol: Canlı fatura link "
      "gönderim HTTP isteği başarılı.' WHERE id IN (2, 4)");

  const OrdersInvoicesOverviewDto overview = orders_invoices_overview(profile().db);

  Texts invoices;
  for (const InvoiceSummaryDto& invoice : overview.recent_invoices) {
    invoices.push_back(fmt::format("{} test={} prepared={}", invoice.id, invoice.is_test,
                                   invoice.link_prepared_locally));
  }
  EXPECT_EQ(invoices, (Texts{"4 test=false prepared=false", "3 test=false prepared=true",
                             "2 test=true prepared=false", "1 test=true prepared=true"}));
  // An order takes both flags from its invoice, so this list has to agree with the one above.
  Texts orders;
  for (const OrderSummaryDto& order : overview.recent_orders) {
    orders.push_back(fmt::format("{} test={} prepared={}", order.id, order.invoice_is_test,
                                 order.invoice_link_prepared_locally));
  }
  EXPECT_EQ(orders, (Texts{"4 test=false prepared=false", "3 test=false prepared=true",
                           "2 test=true prepared=false", "1 test=true prepared=true"}));
}

TEST_F(OrdersOverviewTest, APreparedLinkIsNotSentAndWaitsOnlyForALiveMarketplace) {
  for (int k = 1; k <= 2; ++k) {
    add_order(k, "2026-01-01T00:00:00+00:00", "2026-01-01T00:00:00+00:00", "submitted");
    add_invoice(k, k, "issued", "DV-1", "https://e.test/1", "submitted");
  }
  // Both invoices have the status submitted; only this message shows that the link of invoice 1
  // was prepared and not sent. That is why one of the two counts as sent.
  exec(
      "UPDATE invoices SET marketplace_submission_message = 'opencart: Generic fatura link "
      "payload''u hazırlandı: invoice_id=1' WHERE id = 1");
  // Runs the query again on each call, so the counts can be compared before and after the account
  // is added.
  const auto counts = [&] {
    const OrdersInvoicesOverviewDto overview = orders_invoices_overview(profile().db);
    return fmt::format("sent={} waiting={}", overview.submitted_invoice_count,
                       overview.pending_marketplace_submission_count);
  };
  EXPECT_EQ(counts(), "sent=1 waiting=0");

  // With live sending switched on, the prepared link of invoice 1 becomes work still to do.
  // Invoice 2 was really sent and does not wait, and the sent count stays at 1.
  exec(
      "INSERT INTO marketplace_accounts (marketplace_id, name, settings, is_active, created_at, "
      "updated_at) VALUES (3, 'Opencart', '{\"invoice_submission_mode\":\"live\"}', 1, 't', "
      "'t')");
  EXPECT_EQ(counts(), "sent=1 waiting=1");
}

TEST_F(OrdersOverviewTest, InvoicesHeldByARunningStepCountWhereTheyWait) {
  add_order(1, "2026-01-01T00:00:00+00:00", "2026-01-01T00:00:00+00:00", "draft_created");
  add_order(2, "2026-01-02T00:00:00+00:00", "2026-01-02T00:00:00+00:00", "issued");
  // A status held while a step runs counts with the stage it came from: issuing as a draft,
  // sending as a submission still to be made. Otherwise these invoices would vanish from the
  // counts while a job works on them.
  add_invoice(1, 1, "issuing", nullptr, nullptr, "not_submitted");
  add_invoice(2, 2, "sending", "DV-1", "https://e.test/1", "failed");

  const OrdersInvoicesOverviewDto overview = orders_invoices_overview(profile().db);

  EXPECT_EQ(overview.draft_invoice_count, 1);
  EXPECT_EQ(overview.pending_marketplace_submission_count, 1);
}

TEST_F(OrdersOverviewTest, TheDetailListsTheLinesWithTheirMatchesAndWhatStopsADraft) {
  add_order(1, "2026-01-01T00:00:00+00:00", "2026-01-01T00:00:00+00:00");
  const std::int64_t product = insert_product("Kupa");
  // The first line is tied to the product and to variant 9, the second to nothing. The matched SKU
  // comes from the variant: the line's own is S1, the expected one KUPA-1.
  exec(fmt::format(
      "INSERT INTO product_variants (id, product_id, sku, created_at, updated_at) VALUES (9, {0}, "
      "'KUPA-1', 't', 't'); "
      "INSERT INTO marketplace_order_items (order_id, product_id, variant_id, sku, barcode, "
      "product_name, quantity, unit_price, line_total, created_at) VALUES "
      "(1, {0}, 9, 'S1', 'B1', 'Kupa', 1, 60, 60, 't'), "
      "(1, NULL, NULL, NULL, NULL, 'Tabak', 2, 30, 60, 't')",
      product));

  MarketplaceOrderDetailDto detail = marketplace_order_detail(profile().db, 1);
  ASSERT_EQ(detail.items.size(), 2u);
  EXPECT_EQ(detail.items[0].matched_product_name, "Kupa");
  EXPECT_EQ(detail.items[0].matched_variant_sku, "KUPA-1");
  EXPECT_EQ(detail.items[1].matched_product_name, std::nullopt);
  // The unmatched Tabak line raises no message, so a missing match does not stop a draft.
  EXPECT_TRUE(detail.readiness_messages.empty());

  // A name made of blanks counts as missing, and a quantity of 0 makes a line invalid. One bad
  // line out of two is enough for the message.
  exec(
      "UPDATE marketplace_orders SET buyer_name = '  '; "
      "UPDATE marketplace_order_items SET quantity = 0 WHERE product_name = 'Tabak'");
  detail = marketplace_order_detail(profile().db, 1);
  EXPECT_EQ(detail.readiness_messages, (Texts{"alıcı adı", "geçerli sipariş kalemi"}));
  const nlohmann::ordered_json shown(detail);
  // contains() tells an absent key from a null one: the tax number must not appear in the JSON at
  // all.
  EXPECT_FALSE(shown.contains("buyer_tax_number"));

  EXPECT_EQ(user_error_text([&] { marketplace_order_detail(profile().db, 2); }),
            "Sipariş bulunamadı.");
}

}  // namespace
}  // namespace kalvento::core::orders
