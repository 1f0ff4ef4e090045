/*
 * Runs the Trendyol adapter over HTTP against a fake server and checks both what is sent and what
 * is made of the replies. The fixture builds account settings with the usual gateway address, an
 * environment override redirects that address to the fake, and the fake records the requests in
 * order. A test calls the adapter first and then reads the recorded targets, bodies and
 * parameters. The catalogue and order fixtures derive from the first one to have the fake hold
 * more entries than fit on one page.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "core/marketplaces/trendyol_account_reads.h"
#include "core/marketplaces/trendyol_adapter.h"
#include "core/marketplaces/trendyol_endpoints.h"
#include "core/marketplaces/trendyol_product_requests.h"
#include "fakes/fake_marketplace.h"
#include "support/keyring_backends.h"
#include "support/marketplace_payloads.h"
#include "support/user_error_text.h"

namespace kalvento::core::marketplaces {
namespace {

using kalvento::testing::FakeMarketplace;
using kalvento::testing::FakeMarketplaceSizes;
using kalvento::testing::FakeReply;
using kalvento::testing::ScopedEnv;
using kalvento::testing::user_error_text;
using nlohmann::json;

// A Trendyol account as the screens write it: the real gateway, which the environment sends to
// the fake on this machine.
class TrendyolLiveTest : public ::testing::Test {
 protected:
  explicit TrendyolLiveTest(FakeMarketplaceSizes sizes = {}) : fake(sizes) {}

  // Defaults go in for absent keys, judged by contains, so a test can pass supplier_id as null and
  // have that null reach the adapter. auth_type is set unconditionally and overrides what the
  // caller gave.
  MarketplaceAccountContext account(json settings) {
    if (!settings.contains("base_url")) settings["base_url"] = "https://apigw.trendyol.com";
    if (!settings.contains("supplier_id")) settings["supplier_id"] = "55";
    settings["auth_type"] = "basic";
    return {1, 1, "trendyol", R"({"api_key":"key","api_secret":"secret"})", settings.dump()};
  }

  // The order of these members matters: gateway takes its value from fake.base_url(), so fake has
  // to be constructed first. It is also destroyed last, after the override is gone.
  FakeMarketplace fake;
  ScopedEnv gateway{kTrendyolBaseUrlOverride, fake.base_url()};
  TrendyolAdapter adapter;
};

TEST_F(TrendyolLiveTest, ALiveSubmissionSendsTheTrendyolBodyToTheSellersProducts) {
  const auto product = kalvento::testing::two_variant_product();
  const auto result = adapter.submit_product(account({{"submit_mode", "live"}}), product);

  EXPECT_EQ(result.batch_request_id, "fake-product-batch-1");
  EXPECT_EQ(result.message,
            "Canlı ürün gönderim HTTP isteği başarılı. API mesajı: "
            "batchRequestId=fake-product-batch-1");
  const auto requests = fake.requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "POST");
  EXPECT_EQ(requests[0].target, "/integration/product/sellers/55/products");
  // The dumped text is compared, not the parsed value, so the order of the members counts too.
  EXPECT_EQ(
      requests[0].body,
      nlohmann::ordered_json(TrendyolProductRequest{build_trendyol_product_items(product)}).dump());
  EXPECT_EQ(requests[0].header("Authorization"), "Basic a2V5OnNlY3JldA==");  // key:secret

  const auto sync = adapter.sync_price_stock(account({{"price_stock_mode", "live"}}),
                                             kalvento::testing::two_variant_price_stock());
  EXPECT_EQ(sync.batch_request_id, "fake-price-batch-1");
  // Index 1, because the submission above was the first request on this fake.
  EXPECT_EQ(fake.requests()[1].target,
            "/integration/inventory/sellers/55/products/price-and-inventory");

  // A null supplier id is refused with a message instead of ending up in the URL path.
  EXPECT_EQ(user_error_text([&] {
              adapter.submit_product(account({{"submit_mode", "live"}, {"supplier_id", nullptr}}),
                                     product);
            }),
            "supplier_id bos olamaz.");
}

TEST_F(TrendyolLiveTest, TheBatchCheckGoesLiveWithTheSubmissionAndEncodesTheId) {
  // A live submit_mode is enough to send the check over HTTP, although batch_result_mode says
  // stub.
  const auto result = adapter.fetch_batch_result(
      account({{"submit_mode", "live"}, {"batch_result_mode", "stub"}}), "a/b");
  EXPECT_EQ(result.batch_request_id, "a/b");
  EXPECT_EQ(result.status, "COMPLETED");
  EXPECT_TRUE(result.is_finished);
  EXPECT_TRUE(result.is_success);
  ASSERT_EQ(fake.requests().size(), 1u);
  // The slash in the id becomes %2F; left as it is, it would split the id into two path segments.
  EXPECT_EQ(fake.requests()[0].target,
            "/integration/product/sellers/55/products/batch-requests/a%2Fb");

  // Takes the place of the fake's own reply for this path. The batch is COMPLETED but its item
  // failed, so the check has to come back finished and without success.
  fake.route({"GET", "/integration/product/sellers/{supplierId}/products/batch-requests/{id}"},
             FakeReply{200, R"({"batchRequestId":"B1","status":"COMPLETED","items":[
               {"status":"FAILED","failureReasons":["Barkod başka bir satıcıda kayıtlı"]}]})"});
  // Live price and stock sync alone makes the check go live as well.
  const auto refused = adapter.fetch_batch_result(account({{"price_stock_mode", "live"}}), "B1");
  EXPECT_TRUE(refused.is_finished);
  EXPECT_FALSE(refused.is_success);
  EXPECT_THAT(refused.message, ::testing::HasSubstr("Barkod başka bir satıcıda kayıtlı"));
}

TEST_F(TrendyolLiveTest, AStalledTrendyolFailsTheTestWhenItsTimeIsUp) {
  // The reply is held back for five seconds while the call below may take 300 milliseconds, so the
  // time limit ends it. The test compares the start of the error text and leaves the rest open.
  fake.route({"GET", "/integration/product/sellers/{supplierId}/products/approved"},
             FakeReply{200, "{}", {}, std::chrono::seconds(5)});
  const MarketplaceAccountContext context = account({{"base_url", fake.base_url()}});
  const MarketplaceHttpClient client;
  EXPECT_THAT(user_error_text([&] {
                test_trendyol_connection(client, context, std::chrono::milliseconds(300));
              }),
              ::testing::StartsWith("Trendyol API doğrulama isteği başarısız: "));
}

class TrendyolCatalogTest : public TrendyolLiveTest {
 protected:
  // 2020 brands make two full pages of a thousand and a third page of twenty.
  TrendyolCatalogTest() : TrendyolLiveTest({.categories = 4, .brands = 2020}) {}
};

TEST_F(TrendyolCatalogTest, BrandsAreReadAThousandAPageUntilAShortPage) {
  const auto catalog = adapter.fetch_catalog(account({{"catalog_mode", "live"}}));
  EXPECT_EQ(catalog.brands.size(), 2020u);
  EXPECT_EQ(catalog.categories.size(), 4u);
  std::vector<std::string> targets;
  for (const auto& request : fake.requests()) targets.push_back(request.target);
  // Page 2 brings fewer brands than the thousand asked for, which ends the reading without a
  // request for page 3. The categories come in a single request.
  EXPECT_EQ(targets, std::vector<std::string>({"/integration/product/product-categories",
                                               "/integration/product/brands?page=0&size=1000",
                                               "/integration/product/brands?page=1&size=1000",
                                               "/integration/product/brands?page=2&size=1000"}));

  // Another marketplace reads the same path in one request.
  const auto context =
      MarketplaceAccountContext{1, 2, "pazarama", std::nullopt,
                                json({{"catalog_mode", "live"},
                                      {"base_url", fake.base_url()},
                                      {"category_path", "/integration/product/product-categories"},
                                      {"brand_path", "/integration/product/brands"}})
                                    .dump()};
  // Neither page nor size is sent, and the fake then answers with the whole list.
  EXPECT_EQ(marketplace_adapter_for("pazarama")->fetch_catalog(context).brands.size(), 2020u);
  EXPECT_EQ(fake.requests().back().target, "/integration/product/brands");
}

class TrendyolOrdersTest : public TrendyolLiveTest {
 protected:
  TrendyolOrdersTest() : TrendyolLiveTest({.orders = 400}) {}
};

TEST_F(TrendyolOrdersTest, OrdersArePagedByTwoHundredAndCutToTheLimit) {
  // ALL, trimmed and in either letter case, means no filter, so the target below has no status
  // parameter. The stub order_mode does not keep the requests from being sent.
  const auto orders = adapter.fetch_orders_with_options(account({{"order_mode", "stub"}}),
                                                        {1000, 2000, " ALL ", 250});
  // Two pages of 200 bring in 400 orders, of which 250 are kept.
  EXPECT_EQ(orders.size(), 250u);
  EXPECT_EQ(orders[0].items[0].product_name, "Ürün 1");
  const auto requests = fake.requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].target,
            "/integration/order/sellers/55/orders?page=0&size=200&orderByField="
            "PackageLastModifiedDate&orderByDirection=DESC&startDate=1000&endDate=2000");
  EXPECT_EQ(requests[1].param("page"), "1");

  // A configured path without a supplier id gets 55 put in before its last segment. The limit of 0
  // is raised to 1, seen as size=1, and without dates both date parameters are left out.
  adapter.fetch_orders_with_options(account({{"order_path", "/integration/order/sellers/orders"}}),
                                    {std::nullopt, std::nullopt, "Created", 0});
  EXPECT_EQ(fake.requests().back().target,
            "/integration/order/sellers/55/orders?page=0&size=1&orderByField="
            "PackageLastModifiedDate&orderByDirection=DESC&status=Created");

  // A supplier id made of spaces counts as empty.
  EXPECT_EQ(user_error_text([&] {
              adapter.fetch_orders_with_options(account({{"supplier_id", " "}}), {});
            }),
            "supplier_id bos olamaz.");
  // Without settings: the example order, and the limit does not shorten it.
  EXPECT_EQ(adapter
                .fetch_orders_with_options({1, 1, "trendyol", std::nullopt, std::nullopt},
                                           {std::nullopt, std::nullopt, std::nullopt, 0})
                .size(),
            1u);
}

// With a limit of 600 and pages of 200, three requests are due unless the answer marks the first
// page as the last. The text yes works as a boolean for that, and a totalPages of -1 is ignored,
// not taken as the end.
TEST_F(TrendyolOrdersTest, TheAnswerCanEndTheReadBeforeTheLimit) {
  const struct {
    const char* answer;
    std::size_t requests;
  } cases[] = {
      {R"({"last":true})", 1},
      {R"({"isLastPage":"yes"})", 1},
      {R"({"totalPages":1})", 1},
      {R"({"totalPages":-1})", 3},
      {R"({})", 3},
  };
  for (const auto& c : cases) {
    // A new server for each case, so that its request count starts at zero.
    FakeMarketplace server({.orders = 0});
    // Takes over from the fixture's override for this iteration. The adapter was built earlier, so
    // it has to look the address up at call time for its requests to arrive here.
    const ScopedEnv gateway_here(kTrendyolBaseUrlOverride, server.base_url());
    server.route({"GET", "/integration/order/sellers/{supplierId}/orders"},
                 [&](const kalvento::testing::RecordedRequest&) {
                   json answer = json::parse(c.answer);
                   answer["content"] = json::array();
                   // Each reply is a full page, so a short page cannot be what ends the read.
                   for (int i = 0; i < 200; ++i) {
                     answer["content"].push_back(
                         {{"id", i}, {"lines", {{{"productName", "A"}, {"price", 1}}}}});
                   }
                   return FakeReply{200, answer.dump()};
                 });
    adapter.fetch_orders_with_options(account({}), {std::nullopt, std::nullopt, std::nullopt, 600});
    EXPECT_EQ(server.requests().size(), c.requests) << c.answer;
  }
}

}  // namespace
}  // namespace kalvento::core::marketplaces
