/*
 * Imports orders from a fake marketplace into a real database and checks the stored rows, the
 * returned counts and the progress events. A test adds accounts with SQL, sets the fake's replies
 * and calls import(), which reads the active accounts one after another and writes their orders.
 * The default options apply there, so each account is asked for at most 500 orders of the last
 * seven days. Separate tests cover the import options, the conversion of order times and the
 * writing of a single order.
 */
#include "core/orders/order_import.h"

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>
#include <vector>

#include "fakes/fake_marketplace.h"
#include "support/catalog_commands.h"
#include "support/recording_events.h"
#include "support/set_clock.h"
#include "support/user_error_text.h"

namespace kalvento::core::orders {
namespace {

using ::testing::Not;
using ::testing::StartsWith;
using namespace std::chrono_literals;
using kalvento::testing::FakeMarketplace;
using kalvento::testing::FakeReply;
using kalvento::testing::RecordingEvents;
using kalvento::testing::SetClock;
using kalvento::testing::user_error_text;
using nlohmann::json;
using nlohmann::ordered_json;
using Texts = std::vector<std::string>;

// One generic order of the fake's shape with `lines` lines.
json order_json(const std::string& id, int lines, const std::string& ordered_at) {
  json order = {{"id", id},
                {"orderNumber", "NO-" + id},
                {"status", "Created"},
                {"customerName", "Ayşe Yılmaz"},
                {"shippingAddress", "Kadıköy, İstanbul"},
                {"currency", "TRY"},
                {"orderDate", ordered_at},
                {"lines", json::array()}};
  for (int k = 0; k < lines; ++k) {
    order["lines"].push_back({{"id", fmt::format("{}-{}", id, k)},
                              {"productName", fmt::format("Ürün {}", k)},
                              {"quantity", 1},
                              {"price", 10.0 + k}});
  }
  return order;
}

class OrderImportTest : public kalvento::testing::CatalogCommandsTest {
 protected:
  // An active account on the generic marketplace `marketplace_id` whose orders come live from
  // the fake at `order_path`.
  void add_account(int id, int marketplace_id, const std::string& name,
                   const std::string& order_path = "/orders") {
    // The address is the fake's own and order_mode is live, so an import of this account makes an
    // HTTP request that the fake can record.
    const json settings = {
        {"base_url", fake.base_url()}, {"order_mode", "live"}, {"order_path", order_path}};
    exec(fmt::format(
        "INSERT INTO marketplace_accounts (id, marketplace_id, name, settings, is_active, "
        "created_at, updated_at) VALUES ({}, {}, '{}', '{}', 1, 't', 't')",
        id, marketplace_id, name, settings.dump()));
  }

  void serve_orders(const std::string& path, const std::vector<json>& orders) {
    // A later call for the same path replaces the reply, which lets a test change an order between
    // two imports.
    fake.route(
        {"GET", path},
        FakeReply{200, json{{"orders", orders}}.dump(), {{"Content-Type", "application/json"}}});
  }

  // Without an emitter the import runs the same way and reports no progress.
  MarketplaceOrderImportResult import(shared::ImportProgressEmitter* progress = nullptr) {
    return import_marketplace_orders_internal(profile().db, keyring(), progress,
                                              marketplace_order_import_options({}, std::nullopt));
  }

  // Every event as "phase current/total percent: message".
  Texts event_lines() const {
    Texts lines;
    // Reads the recorded events in the order they were sent, so comparing the whole list also
    // checks that order and that no extra event came in between.
    for (const ordered_json& event : events.payloads()) {
      lines.push_back(fmt::format("{} {}/{} {}: {}", event["phase"].get<std::string>(),
                                  event["current"].get<int>(), event["total"].get<int>(),
                                  event["percent"].get<double>(),
                                  event["message"].get<std::string>()));
    }
    return lines;
  }

  // fake and events come before progress, whose initializer uses events.
  FakeMarketplace fake;
  RecordingEvents events;
  // Each reading one second after the last: every event goes out at once.
  shared::ImportProgressEmitter progress{
      events, kOrderImportProgressEvent,
      [at = std::chrono::steady_clock::time_point{}]() mutable { return at += 1s; }};
};

TEST(OrderImportOptions, ClampTheWindowAndTheLimitAndDropAnEmptyOrAllStatus) {
  // Fixes the current time, so that the end of the window can be compared to the millisecond.
  const SetClock clock(kalvento::testing::test_epoch());
  const std::int64_t now_ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                                  kalvento::testing::test_epoch().time_since_epoch())
                                  .count();
  // The request holds the limit, then the days, then the status. Days are held between 1 and 90
  // with 7 as the default, so 365 gives 90 and -3 gives 1. The limit is held between 1 and 5000:
  // the request's own 9999 becomes 5000 although the fallback says 20, and a missing one takes the
  // fallback of 40, or 500 without a fallback.
  const struct {
    MarketplaceOrderImportRequest request;
    std::optional<std::int64_t> fallback;
    std::int64_t days;
    std::uint64_t limit;
    std::optional<std::string> status;
  } cases[] = {
      {{}, std::nullopt, 7, 500, std::nullopt},
      {{0, 0, "ALL"}, std::nullopt, 1, 1, std::nullopt},
      {{9999, -3, " all "}, 20, 1, 5000, std::nullopt},
      {{std::nullopt, 365, "   "}, 40, 90, 40, std::nullopt},
      {{std::nullopt, 30, " Shipped "}, std::nullopt, 30, 500, "Shipped"},
  };
  for (const auto& c : cases) {
    const auto options = marketplace_order_import_options(c.request, c.fallback);
    EXPECT_EQ(options.end_date_ms, now_ms);
    // The window is counted back from the fixed time in days of 86,400,000 milliseconds, so the
    // default of seven days starts 604,800,000 milliseconds earlier.
    EXPECT_EQ(options.start_date_ms, now_ms - c.days * 86'400'000);
    EXPECT_EQ(options.limit, c.limit);
    EXPECT_EQ(options.status, c.status);
  }
}

// Times that state their instant are rewritten in UTC, so 15:00 at +03:00 becomes 12:00.
// Milliseconds appear when they are not zero. A time without an offset names no definite instant
// and is kept as it came, like text that is no time at all.
TEST(StoredOrderTime, ReadsEpochMillisecondsAndOffsetsAndKeepsTheRest) {
  const struct {
    std::optional<std::string> delivered;
    std::optional<std::string> stored;
  } cases[] = {
      {"1767225600000", "2026-01-01T00:00:00+00:00"},
      {"1767225600123", "2026-01-01T00:00:00.123+00:00"},
      {"2026-06-29T12:00:00Z", "2026-06-29T12:00:00+00:00"},
      {" 2026-06-29T15:00:00+03:00 ", "2026-06-29T12:00:00+00:00"},
      {"2026-06-29 12:00", "2026-06-29 12:00"},
      {"dün akşam", "dün akşam"},
      {std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(stored_order_time(c.delivered), c.stored);
}

TEST_F(OrderImportTest, WithoutAnActiveAccountOnlyStartAndCompleteAreSent) {
  add_account(1, 3, "Pasif");
  // This has no WHERE clause and so has to run before the second account is added. That account
  // stays active itself and is left out because its marketplace is switched off.
  exec("UPDATE marketplace_accounts SET is_active = 0");
  add_account(2, 4, "Kapalı pazaryeri");
  exec("UPDATE marketplaces SET is_active = 0 WHERE id = 4");

  const MarketplaceOrderImportResult result = import(&progress);

  EXPECT_EQ(result.marketplace_count, 0u);
  EXPECT_EQ(result.order_count, 0u);
  EXPECT_EQ(result.message, "Sipariş importu için aktif pazaryeri hesabı yok.");
  // The total is 1 and not 0 in both events, so the bar can still go from 0 to 100 percent.
  EXPECT_EQ(event_lines(),
            (Texts{"start 0/1 0: Aktif pazaryeri hesapları aranıyor. Hesap başına en fazla 500 "
                   "sipariş kontrol edilecek.",
                   "complete 1/1 100: 0 sipariş ve 0 kalem aktif pazaryerlerinden içeri alındı."}));
  // An inactive account is not even contacted.
  EXPECT_TRUE(fake.requests().empty());
}

TEST_F(OrderImportTest, TwoAccountsReportEachAccountAndEachOrderAndStoreOrderTimesAsUtc) {
  add_account(1, 4, "Woo hesabı");
  add_account(2, 3, "Opencart hesabı", "/other-orders");
  serve_orders("/orders", {order_json("W-1", 2, "1767225600000"),
                           order_json("W-2", 1, "2026-01-02T03:00:00+03:00")});
  // The text eski biçim is no time that can be read, which shows that such an order is imported
  // all the same.
  serve_orders("/other-orders",
               {order_json("O-1", 3, "2026-01-03T00:00:00Z"), order_json("O-2", 1, "eski biçim")});

  const MarketplaceOrderImportResult result = import(&progress);

  // Both accounts count, with two orders each, and the lines add up as 2 + 1 + 3 + 1 = 7.
  EXPECT_EQ(result.marketplace_count, 2u);
  EXPECT_EQ(result.order_count, 4u);
  EXPECT_EQ(result.item_count, 7u);
  EXPECT_EQ(result.message, "2 aktif pazaryeri hesabından 4 sipariş ve 7 kalem içeri alındı.");
  // Opencart comes first although its account has the higher id. A fetch event counts the accounts
  // already done, so the second one starts at 1/2 and 50 percent, while process events count the
  // orders within one account and start over with the next. The final event counts the orders of
  // all accounts.
  EXPECT_EQ(event_lines(),
            (Texts{"start 0/1 0: Aktif pazaryeri hesapları aranıyor. Hesap başına en fazla 500 "
                   "sipariş kontrol edilecek.",
                   "fetch 0/2 0: 1 / 2 hesap kontrol ediliyor: Opencart - Opencart hesabı.",
                   "process 1/2 50: Opencart hesabı işleniyor. 1 / 2 sipariş kontrol edildi.",
                   "process 2/2 100: Opencart hesabı işleniyor. 2 / 2 sipariş kontrol edildi.",
                   "fetch 1/2 50: 2 / 2 hesap kontrol ediliyor: WooCommerce - Woo hesabı.",
                   "process 1/2 50: WooCommerce hesabı işleniyor. 1 / 2 sipariş kontrol edildi.",
                   "process 2/2 100: WooCommerce hesabı işleniyor. 2 / 2 sipariş kontrol edildi.",
                   "complete 4/4 100: 4 sipariş ve 7 kalem aktif pazaryerlerinden içeri alındı."}));
  // Sorting by id shows the order of insertion, which matches the events. W-2 was given as 03:00
  // at +03:00 and is stored as midnight UTC.
  EXPECT_EQ(rows("SELECT marketplace_id, marketplace_code, marketplace_order_id, invoice_status, "
                 "ordered_at FROM marketplace_orders ORDER BY id"),
            (Texts{"3|opencart|O-1|pending|2026-01-03T00:00:00+00:00",
                   "3|opencart|O-2|pending|eski biçim",
                   "4|woocommerce|W-1|pending|2026-01-01T00:00:00+00:00",
                   "4|woocommerce|W-2|pending|2026-01-02T00:00:00+00:00"}));
  // Imported lines are stored without a link to a product or variant of the catalogue.
  EXPECT_EQ(row("SELECT COUNT(*) FROM marketplace_order_items WHERE product_id IS NOT NULL OR "
                "variant_id IS NOT NULL"),
            "0");
}

TEST_F(OrderImportTest, ReimportKeepsTheInvoiceStatusAndCreationAndReplacesTheLines) {
  add_account(1, 3, "Opencart");
  {
    // The fixed clock covers the first import and ends with this block, so created_at is a known
    // time and the second import gets a later updated_at.
    const SetClock clock(kalvento::testing::test_epoch());
    serve_orders("/orders", {order_json("O-1", 3, "1767225600000")});
    import();
  }
  // Stands for work done on the order between the two imports, which must survive the second one.
  exec("UPDATE marketplace_orders SET invoice_status = 'draft_created'");
  json changed = order_json("O-1", 2, "1767225600000");
  changed["status"] = "Shipped";
  changed["lines"][0]["productName"] = "Yeni ürün";
  serve_orders("/orders", {changed});

  const MarketplaceOrderImportResult result = import();

  EXPECT_EQ(result.order_count, 1u);
  EXPECT_EQ(result.item_count, 2u);
  // The status comes from the marketplace and is updated, while invoice_status and created_at
  // belong to the stored row and stay. The last column is 1 when updated_at is later than
  // created_at.
  EXPECT_EQ(row("SELECT COUNT(*), status, invoice_status, created_at, updated_at > created_at "
                "FROM marketplace_orders"),
            "1|Shipped|draft_created|2024-03-01T10:00:00+00:00|1");
  // The first import stored three lines. Line O-1-2 is missing from the new answer, so it has to
  // be gone, and O-1-0 has to show its new name.
  EXPECT_EQ(rows("SELECT marketplace_line_id, product_name FROM marketplace_order_items ORDER BY "
                 "id"),
            (Texts{"O-1-0|Yeni ürün", "O-1-1|Ürün 1"}));
}

// A stored order is found by its marketplace and order id, not by account. The same order
// delivered to both accounts therefore counts twice in the result but leaves a single row with a
// single line.
TEST_F(OrderImportTest, TwoAccountsOfOneMarketplaceUpdateTheSameRows) {
  add_account(1, 3, "Birinci");
  add_account(2, 3, "İkinci");
  serve_orders("/orders", {order_json("O-1", 1, "1767225600000")});

  const MarketplaceOrderImportResult result = import();

  EXPECT_EQ(result.marketplace_count, 2u);
  EXPECT_EQ(result.order_count, 2u);
  EXPECT_EQ(row("SELECT COUNT(*) FROM marketplace_orders"), "1");
  EXPECT_EQ(row("SELECT COUNT(*) FROM marketplace_order_items"), "1");
}

// Two imports that both look for an order before inserting it could each find nothing and store it
// twice. The row counts below rule that out, and also rule out doubled or lost lines when both
// replace the lines of the same order.
TEST_F(OrderImportTest, TwoImportsAtOnceEachStoreEveryOrderOnce) {
  add_account(1, 3, "Opencart");
  std::vector<json> orders;
  for (int k = 0; k < 200; ++k) orders.push_back(order_json(fmt::format("O-{}", k), 2, ""));
  serve_orders("/orders", orders);

  // std::launch::async gives the first import its own thread; a deferred call would not run until
  // get() and the two would not overlap. Errors are turned into text inside the thread, so a
  // failure shows up in the comparison below.
  auto first = std::async(std::launch::async, [&] { return user_error_text([&] { import(); }); });
  const std::string second = user_error_text([&] { import(); });

  EXPECT_EQ(first.get(), "<no error>");
  EXPECT_EQ(second, "<no error>");
  // Both imports handle all 200 orders of two lines each, so 200 orders and 400 lines have to
  // remain.
  EXPECT_EQ(row("SELECT COUNT(*) FROM marketplace_orders"), "200");
  EXPECT_EQ(row("SELECT COUNT(*) FROM marketplace_order_items"), "400");
}

TEST_F(OrderImportTest, AFailureEndsTheImportKeepsEarlierOrdersAndSendsNoComplete) {
  add_account(1, 3, "Opencart");
  add_account(2, 4, "Woo", "/broken-orders");
  // O-2 has no lines, so the import stops there, after O-1 is stored and before the second account
  // is asked. The error text proves the order: a request to the broken path would have failed with
  // another message.
  serve_orders("/orders", {order_json("O-1", 1, "1767225600000"), order_json("O-2", 0, "")});
  fake.route({"GET", "/broken-orders"}, FakeReply{500, R"({"message":"bakımda"})"});

  EXPECT_EQ(user_error_text([&] { import(&progress); }), "Sipariş kalemsiz içeri alınamaz: O-2");
  // O-1 stays, so the orders of an account are not undone together when a later one fails.
  EXPECT_EQ(rows("SELECT marketplace_order_id FROM marketplace_orders"), Texts{"O-1"});
  for (const std::string& line : event_lines()) EXPECT_THAT(line, Not(StartsWith("complete")));

  // Now the first account goes through and the second fails on its HTTP request. O-3 is kept, so
  // accounts are read and stored in turn, not all fetched before the first write.
  serve_orders("/orders", {order_json("O-3", 1, "")});
  EXPECT_EQ(
      user_error_text([&] { import(); }),
      R"(Pazaryeri HTTP istegi hata dondu: 500 Internal Server Error. Govde: {"message":"bakımda"})");
  EXPECT_EQ(rows("SELECT marketplace_order_id FROM marketplace_orders ORDER BY id"),
            (Texts{"O-1", "O-3"}));
}

TEST_F(OrderImportTest, AnOrderWithABlankIdIsRefusedBeforeAnythingIsWritten) {
  marketplaces::MarketplaceOrderPayload order;
  // A space and a tab, so a check for an empty string would not be enough.
  order.marketplace_order_id = " \t";
  // One line is present, so the refusal cannot come from the rule against orders without lines.
  order.items.resize(1);
  database::PooledConnection connection = profile().db->acquire();
  // Calls the write step directly on a connection, without an account or an HTTP reply.
  EXPECT_EQ(user_error_text([&] { upsert_marketplace_order(*connection, 3, "opencart", order); }),
            "Pazaryeri sipariş id boş olamaz.");
  EXPECT_EQ(row("SELECT COUNT(*) FROM marketplace_orders"), "0");
}

}  // namespace
}  // namespace kalvento::core::orders
