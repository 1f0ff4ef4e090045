/*
 * Tests what closing a product's sale on a marketplace does to its price and stock updates.
 * Commands queue jobs, step() runs the next due one, and the fake marketplace records the stock it
 * is sent. Closing ends the waiting updates of that product on that marketplace and sends stock 0;
 * an update queued later sends 0 too, until opening the sale sends the local stock again. Detected
 * changes follow the jobs, and those left unsent are completed by the opening.
 */
#include "core/price_stock/closed_sales.h"

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <vector>

#include "support/job_queue_test.h"

namespace kalvento::core::price_stock {
namespace {

using namespace std::chrono_literals;
using kalvento::testing::FakeReply;
using kalvento::testing::kGenericShop;
using nlohmann::json;
using ::testing::EndsWith;

constexpr const char* kPriceStockPath = "/products/price-stock";

// The product starts out ready for the generic shop, with a live account there, so a job waits or
// fails only for reasons the test sets up. Its local stock is 5, which is what an open sale sends.
class ClosedSalesTest : public kalvento::testing::JobQueueTest {
 protected:
  ClosedSalesTest() : product(seed_product()) {
    readiness(product, kGenericShop);
    live_account(kGenericShop);
  }

  std::int64_t enqueue(const char* command) {
    return ok(command, {{"productId", product}, {"marketplaceId", kGenericShop}})["id"]
        .get<std::int64_t>();
  }

  // The stock of every price and stock request the marketplace received, in order.
  std::vector<int> stocks_sent() const {
    // Requests that the fake answered with an error are included, so a refused update shows up
    // here as well.
    std::vector<int> stocks;
    for (const auto& request : fake.requests()) {
      if (request.path == kPriceStockPath) {
        stocks.push_back(json::parse(request.body)["variants"][0]["stock_quantity"]);
      }
    }
    return stocks;
  }

  std::string listing() const {
    return row(
        fmt::format("SELECT marketplace_stock_quantity, marketplace_listing_status FROM "
                    "product_marketplace_syncs WHERE product_id = {} AND marketplace_id = {}",
                    product, kGenericShop));
  }

  // Base classes are constructed before members, so the fixture's database is ready when the
  // initializer list calls seed_product().
  const std::int64_t product;
};

TEST_F(ClosedSalesTest, ARescheduledUpdateNeverReopensASaleClosedAfterIt) {
  // The rate limit leaves the update waiting for another attempt, which is the state in which
  // closing has to catch it.
  fake.route({"POST", kPriceStockPath}, FakeReply{429, R"({"message":"Too Many Requests"})"});
  const std::int64_t update = enqueue("enqueue_sync_price_stock");
  ASSERT_EQ(step()->job.status, "pending") << "the rate limit reschedules the update";

  // Queuing the close is enough to end the update: the state is checked before the close job has
  // run. The 1 counts the attempt that met the rate limit.
  const std::int64_t close = enqueue("enqueue_close_marketplace_product_sale");
  const std::string note = fmt::format(
      "Satış kapatıldı (Job #{}); bu fiyat/stok güncellemesi gönderilmeden sonlandırıldı.", close);
  EXPECT_EQ(job_state(update), "failed|1|NULL|" + note);

  fake.route({"POST", kPriceStockPath}, FakeReply{200, R"({"message":"tamam"})"});
  // The clock moves on so that a retry delay cannot be the reason why the update does not run.
  clock.advance(1h);
  EXPECT_EQ(step()->job.id, close);
  EXPECT_FALSE(step().has_value()) << "the superseded update does not run";
  EXPECT_EQ(listing(), "0|not_on_sale");

  // An update queued later, by hand or by a feed import, keeps the sale closed.
  enqueue("enqueue_sync_price_stock");
  EXPECT_THAT(step()->message, EndsWith(" Satış kapalı olduğu için stok 0 gönderildi."));
  EXPECT_EQ(listing(), "0|not_on_sale");

  enqueue("enqueue_open_marketplace_product_sale");
  EXPECT_EQ(step()->job.status, "success");
  EXPECT_EQ(listing(), "5|on_sale");
  // In order: the rate-limited update sent 5, the close 0, the update queued while the sale was
  // closed 0, and the opening 5.
  EXPECT_EQ(stocks_sent(), (std::vector<int>{5, 0, 0, 5}));
}

// A change follows its job: closing ends the waiting update unsent, and its changes say so; the
// close sends stock 0 and the previous prices, so it completes no change, and the changes it left
// wait for the send that opens the sale.
TEST_F(ClosedSalesTest, ChangesFollowTheJobsThatClosingEndsAndTheCloseCompletesNone) {
  const std::int64_t update = enqueue("enqueue_sync_price_stock");
  // The job is passed as SQL text and not as a number, so that NULL can be given for a change tied
  // to no job. The doubled braces leave fmt as {}, an empty JSON object.
  const auto change = [&](const char* type, const std::string& job) {
    exec(fmt::format(R"(
      INSERT INTO product_changes (product_id, variant_id, change_type, old_value, new_value,
                                   detected_at, status, queued_job_id, queued_job_status)
        VALUES ({}, NULL, '{}', '{{}}', '{{}}', 't', 'queued', {}, 'pending');)",
                     product, type, job));
  };
  // Both changes hang on the same job, so ending it must mark each of them and write one history
  // row for each.
  change("price", std::to_string(update));
  change("stock", std::to_string(update));

  const std::int64_t close = enqueue("enqueue_close_marketplace_product_sale");
  const std::string note = fmt::format(
      "Satış kapatıldı (Job #{}); bu fiyat/stok güncellemesi gönderilmeden sonlandırıldı.", close);
  const std::string ended = "failed|failed|" + note;
  EXPECT_EQ(rows("SELECT status, queued_job_status, queued_job_message FROM product_changes "
                 "ORDER BY id"),
            (std::vector<std::string>{ended, ended}));
  EXPECT_EQ(rows(fmt::format("SELECT event_type, status, message FROM "
                             "product_change_price_stock_history WHERE job_id = {}",
                             update)),
            (std::vector<std::string>{"failed|failed|" + note, "failed|failed|" + note}));

  // Change 3 has no job and is added after the close was queued, so the ending above did not touch
  // it. It therefore shows whether running the close completes changes, and it stays queued.
  change("price", "NULL");
  EXPECT_EQ(step()->job.id, close);
  EXPECT_EQ(stocks_sent(), (std::vector<int>{0}));
  EXPECT_EQ(row("SELECT status FROM product_changes WHERE id = 3"), "queued");

  enqueue("enqueue_open_marketplace_product_sale");
  EXPECT_EQ(step()->job.status, "success");
  EXPECT_EQ(row("SELECT status, queued_job_message FROM product_changes WHERE id = 3"),
            "completed|Fiyat/stok değişimi pazaryerine gönderildi.");
  // The changes the close ended unsent went with the submission that opened the sale.
  EXPECT_EQ(rows("SELECT status FROM product_changes ORDER BY id"),
            (std::vector<std::string>{"completed", "completed", "completed"}));
}

TEST_F(ClosedSalesTest, ClosingEndsOnlyThePublicationsWaitingPriceAndStockJobs) {
  const std::int64_t other = seed_product();
  const auto payload = [](std::int64_t p, std::int64_t m) {
    return fmt::format(R"({{"product_id":{},"marketplace_id":{}}})", p, m);
  };
  // Only this job meets every condition for being ended. Each of the next four misses one: it is
  // already running, or it has another product, another marketplace or another job type.
  const std::int64_t waiting = seed_job("sync_price_stock", payload(product, kGenericShop));
  const std::int64_t running =
      seed_job("sync_price_stock", payload(product, kGenericShop), 70, "running");
  const std::int64_t other_product = seed_job("sync_price_stock", payload(other, kGenericShop));
  const std::int64_t other_marketplace = seed_job("sync_price_stock", payload(product, 1));
  const std::int64_t publish = seed_job("publish_product", payload(product, kGenericShop), 60);

  const std::int64_t close = enqueue("enqueue_close_marketplace_product_sale");

  // The 0 shows that the job was ended without a single attempt.
  EXPECT_THAT(job_state(waiting), ::testing::StartsWith("failed|0|NULL|Satış kapatıldı"));
  for (const std::int64_t id : {running, other_product, other_marketplace, publish, close}) {
    EXPECT_THAT(job_state(id), ::testing::Not(::testing::StartsWith("failed"))) << id;
  }
  // A job ended by the close is logged as a failure, and only once.
  EXPECT_EQ(
      row(fmt::format("SELECT COUNT(*) FROM app_logs WHERE message = 'Job #{} failed'", waiting)),
      "1");
}

}  // namespace
}  // namespace kalvento::core::price_stock
