/*
 * Runs queued publishing jobs one at a time against a fake marketplace and checks three things:
 * the product request body, the job result and the sync row left in the database. A test usually
 * inserts a readiness row, enqueues through a command, then calls step() to run the next job. A
 * send that was taken leaves a batch check behind, and the clock must move 30 seconds before
 * step() reaches it. The fixture's clock, fake and account settings are shared by these steps, so
 * the order of enqueue, clock change and step() decides which job runs.
 */
#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/jobs/job_runner.h"
#include "fakes/fake_marketplace.h"
#include "support/db_rows.h"
#include "support/publishing_catalog.h"
#include "support/set_clock.h"

namespace kalvento::core::publishing {
namespace {

using kalvento::testing::db_exec;
using kalvento::testing::db_rows;
using nlohmann::json;
using ::testing::HasSubstr;
using ::testing::StartsWith;
using Texts = std::vector<std::string>;

// The seller segment 5 has to match supplier_id in live_settings(); otherwise submissions() finds
// no request under this path.
constexpr const char* kProductsPath = "/integration/product/sellers/5/products";

class PublishJobTest : public kalvento::testing::PublishingCatalogTest {
 protected:
  // The members are built before this body runs, so the fake already has the base URL that
  // live_settings() puts into the account.
  PublishJobTest() { account_settings(live_settings().c_str()); }

  std::string live_settings() const {
    return json{{"base_url", fake.base_url()}, {"supplier_id", "5"},
                {"auth_type", "basic"},        {"submit_mode", "live"},
                {"batch_result_mode", "live"}, {"default_cargo_company_id", "10"}}
        .dump();
  }

  // A readiness check of the product in the running profile's own file.
  void ready(const std::filesystem::path& file, const char* status = "ready") const {
    // The row has an empty missing_fields list whatever the status is, which is why a blocked
    // product is later reported with "[]" at the end of its message.
    db_exec(file, fmt::format("INSERT INTO product_marketplace_readiness (marketplace_id, "
                              "product_id, status, missing_fields, checked_at) VALUES (1, 1, "
                              "'{}', '[]', '{}')",
                              status, clock.text()));
  }

  // Runs at most one job. An empty result means there was nothing to run, and the loop that drains
  // the queue relies on that to stop.
  std::optional<jobs::JobRunResult> step() {
    const ProfileScope scope = profile();
    return jobs::run_next_job_internal({scope, keyring()});
  }

  // Counts exact path matches only, so batch status requests, whose path goes on after "products",
  // are not taken for submissions.
  std::size_t submissions() const {
    std::size_t count = 0;
    for (const auto& request : fake.requests()) {
      if (request.path == kProductsPath) ++count;
    }
    return count;
  }

  // Time moves only through advance(), so a job scheduled for later stays out of reach until a
  // test moves the clock.
  kalvento::testing::SetClock clock{kalvento::testing::test_epoch()};
  kalvento::testing::FakeMarketplace fake;
};

TEST_F(PublishJobTest, AReadyProductIsSentAndItsBatchCheckedHalfAMinuteLater) {
  ready(db_path());
  ok("enqueue_publish_product", {{"productId", kProduct}, {"marketplaceId", kTrendyol}});

  const auto sent = step();
  ASSERT_EQ(sent->job.status, "success") << sent->message;
  EXPECT_THAT(sent->message, StartsWith("Ürün #1 trendyol adapterına teslim edildi. "));
  ASSERT_EQ(submissions(), 1u);
  const json body = json::parse(fake.requests().back().body);
  EXPECT_EQ(body["items"].size(), 3u);
  EXPECT_EQ(body["items"][0]["barcode"], "8690001");
  // A send that was taken is still "pending" here: the batch id is stored, but the outcome is only
  // known once the batch check has run.
  EXPECT_EQ(row("SELECT last_publish_status, last_publish_batch_id, last_publish_batch_status "
                "FROM product_marketplace_syncs"),
            "pending|fake-product-batch-1|submitted");

  // The batch check is due 30 seconds after the send, so the clock moves first and the next step()
  // picks up that follow-up job.
  clock.advance(std::chrono::seconds(30));
  const auto checked = step();
  EXPECT_EQ(checked->job.job_type, "check_marketplace_batch");
  EXPECT_THAT(checked->message,
              StartsWith("Batch fake-product-batch-1 tamamlandı: status=COMPLETED"));
  EXPECT_EQ(row("SELECT last_publish_status, last_publish_batch_status "
                "FROM product_marketplace_syncs"),
            "success|COMPLETED");
}

// A send the marketplace took records what it sent once its batch succeeded, so that a later
// price change of the product is a difference the product list shows.
TEST_F(PublishJobTest, ATakenSendRecordsWhatItSentAndALaterPriceChangeDiffers) {
  ready(db_path());
  ok("enqueue_publish_product", {{"productId", kProduct}, {"marketplaceId", kTrendyol}});
  ASSERT_EQ(step()->job.status, "success");
  const json body = json::parse(fake.requests().back().body);
  // These are the values of the first item only. The snapshot read after the batch check holds a
  // stock of 15 for the whole product, not this item's 5.
  EXPECT_EQ(body["items"][0]["salePrice"], 100);
  EXPECT_EQ(body["items"][0]["quantity"], 5);
  const std::string snapshot =
      "SELECT marketplace_sale_price, marketplace_stock_quantity, marketplace_currency, "
      "marketplace_listing_status, marketplace_last_seen_at FROM product_marketplace_syncs";
  // Handing over the send must not fill the snapshot yet; the values appear after the batch check
  // reports success.
  EXPECT_EQ(row(snapshot), "NULL|NULL|NULL|NULL|NULL");
  clock.advance(std::chrono::seconds(30));
  ASSERT_EQ(step()->job.job_type, "check_marketplace_batch");
  EXPECT_EQ(row(snapshot), "100.0|15|TRY|on_sale|" + clock.text());

  const json differing = {{"request", {{"marketplace_status", "price_stock_diff"}}}};
  EXPECT_EQ(ok("list_products", differing).size(), 0u);
  // With the snapshot at 100.0, raising the prices by 30 makes the first variant 130, so the
  // product moves from zero to one match in the difference filter.
  exec("UPDATE product_variants SET sale_price = sale_price + 30");
  EXPECT_EQ(ok("list_products", differing).size(), 1u);
}

// A batch the marketplace refuses leaves what the marketplace last confirmed: nothing for a first
// send, so the product is not counted on sale; the snapshot of an earlier send otherwise.
TEST_F(PublishJobTest, ARefusedBatchLeavesTheSnapshotTheMarketplaceLastConfirmed) {
  // The batch itself is COMPLETED while its item is FAILED, so the outcome has to come from the
  // items and not from the batch status alone.
  fake.route({"GET", "/integration/product/sellers/5/products/batch-requests/{id}"},
             kalvento::testing::FakeReply{
                 200, R"({"status":"COMPLETED","items":[{"requestItem":{"barcode":"8690001"},
                         "status":"FAILED","failureReasons":["Kategori geçersiz"]}]})"});
  const std::string cell =
      "SELECT last_publish_status, marketplace_stock_quantity, marketplace_listing_status "
      "FROM product_marketplace_syncs";
  ready(db_path());
  ok("enqueue_publish_product", {{"productId", kProduct}, {"marketplaceId", kTrendyol}});
  ASSERT_EQ(step()->job.status, "success");
  clock.advance(std::chrono::seconds(30));
  ASSERT_EQ(step()->job.job_type, "check_marketplace_batch");
  EXPECT_EQ(row(cell), "failed|NULL|NULL");

  // Writes a snapshot by hand as if an earlier send had been confirmed. The second refused batch
  // must leave 7 and on_sale as they are instead of resetting them to NULL.
  exec(
      "UPDATE product_marketplace_syncs SET marketplace_stock_quantity = 7, "
      "marketplace_listing_status = 'on_sale'");
  ok("enqueue_publish_product", {{"productId", kProduct}, {"marketplaceId", kTrendyol}});
  ASSERT_EQ(step()->job.status, "success");
  clock.advance(std::chrono::seconds(30));
  ASSERT_EQ(step()->job.job_type, "check_marketplace_batch");
  EXPECT_EQ(row(cell), "failed|7|on_sale");
}

// Sending the product of a closed sale again sends stock 0 and says so; the sale stays closed.
TEST_F(PublishJobTest, ASendOfAClosedSaleSendsStockZeroAndSaysSo) {
  ready(db_path());
  // The close is enqueued first, yet the first step() runs the publish job. The closed sale
  // therefore already counts from the enqueue on, before a close job has run.
  ok("enqueue_close_marketplace_product_sale",
     {{"productId", kProduct}, {"marketplaceId", kTrendyol}});
  ok("enqueue_publish_product", {{"productId", kProduct}, {"marketplaceId", kTrendyol}});
  const auto sent = step();
  ASSERT_EQ(sent->job.job_type, "publish_product");
  EXPECT_THAT(sent->message, HasSubstr("Satış kapalı olduğu için stok 0 gönderildi."));
  const json body = json::parse(fake.requests().back().body);
  ASSERT_EQ(body["items"].size(), 3u);
  for (const json& item : body["items"]) EXPECT_EQ(item["quantity"], 0);
  // The batch checks say the marketplace took it.
  clock.advance(std::chrono::seconds(30));
  // Each call runs one job and the body has nothing to add; the loop ends when step() returns an
  // empty result.
  while (step()) {
  }
  EXPECT_EQ(row("SELECT marketplace_stock_quantity, marketplace_listing_status "
                "FROM product_marketplace_syncs"),
            "0|not_on_sale");
  // The marker outlives the send and its batch checks, so sending a product does not reopen its
  // sale.
  EXPECT_EQ(row("SELECT COUNT(*) FROM app_settings WHERE key = 'closed_sale:1:1'"), "1");
}

TEST_F(PublishJobTest, TheRunAsksReadinessAgainAndRecordsTheFailure) {
  ready(db_path());
  ok("enqueue_publish_product", {{"productId", kProduct}, {"marketplaceId", kTrendyol}});
  // Added after the enqueue, with the same checked_at as the first row because the clock has not
  // moved. The run still follows this later row.
  ready(db_path(), "blocked");
  const auto run = step();
  EXPECT_EQ(run->message, "Ürün gönderime hazır değil: []");
  // The failed run puts the job back to pending instead of ending it, so the second half of the
  // test can run the same job again once the clock has moved on a minute.
  EXPECT_EQ(run->job.status, "pending");
  EXPECT_EQ(row("SELECT marketplace_code, last_publish_status, last_publish_message "
                "FROM product_marketplace_syncs"),
            "trendyol|failed|Ürün gönderime hazır değil: []");
  EXPECT_EQ(submissions(), 0u);

  // A product that the builder cannot send fails with the builder's text.
  ready(db_path());
  // The readiness row was inserted by hand and still says ready, so the run gets past that check
  // and fails where the product data is built without an approved brand mapping.
  exec("UPDATE brand_mappings SET is_approved = 0");
  clock.advance(std::chrono::minutes(1));
  EXPECT_EQ(step()->message,
            "no rows returned by a query that expected to return at least one row");
  EXPECT_EQ(submissions(), 0u);
}

TEST_F(PublishJobTest, AProfileOnAMainCatalogPublishesItsProductsWithItsOwnAccount) {
  // The main catalog's own account is not live: only the shop's account reaches the fake.
  account_settings(R"({"submit_mode":"local"})");
  // From here on profile().database_path names the shop's file, while exec() and rows() still work
  // on the main catalog. Shop rows therefore go through db_exec() and db_rows().
  run_main_catalog_profile();
  const std::filesystem::path shop = profile().database_path;
  // Doubled braces come out of fmt::format as single ones in the credentials JSON; the lone pair
  // in the settings column is replaced by live_settings().
  db_exec(shop, fmt::format(R"(
    INSERT INTO marketplace_accounts (marketplace_id, name, credentials_encrypted, settings,
                                      is_active, created_at, updated_at)
      VALUES (1, 'Mağaza hesabı', '{{"api_key":"k","api_secret":"s"}}', '{}', 1, 't', 't');)",
                            live_settings()));
  ready(shop);

  const auto job = ok("enqueue_publish_product", {{"productId", kProduct}, {"marketplaceId", 1}});
  EXPECT_EQ(job["product_name"], nullptr) << "the shop's own file holds no products";
  const auto run = step();
  ASSERT_EQ(run->job.status, "success") << run->message;
  EXPECT_EQ(submissions(), 1u);
  EXPECT_EQ(db_rows(shop, "SELECT product_id, last_publish_status FROM product_marketplace_syncs"),
            Texts{"1|pending"});
  EXPECT_EQ(rows("SELECT COUNT(*) FROM product_marketplace_syncs"), Texts{"0"});

  // A failed run's write names the main catalog's product as well.
  db_exec(shop, "DELETE FROM jobs; DELETE FROM product_marketplace_readiness");
  ok("enqueue_close_marketplace_product_sale", {{"productId", kProduct}, {"marketplaceId", 1}});
  exec("UPDATE product_variants SET sku = NULL WHERE id = 2");
  EXPECT_EQ(step()->message, "SKU eksik.");
  // The failure of a close is written to the price and stock columns, not to the publish columns
  // that the earlier tests read.
  EXPECT_EQ(db_rows(shop,
                    "SELECT last_price_stock_status, last_price_stock_message "
                    "FROM product_marketplace_syncs"),
            Texts{"failed|SKU eksik."});
}

}  // namespace
}  // namespace kalvento::core::publishing
