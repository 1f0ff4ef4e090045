/*
 * Kills the real program in the middle of draining its job queue and checks that a restart on the
 * same data directory completes the work. A fake marketplace holds its answer to one chosen
 * request, which pins the kill to a moment when exactly one job is running. Jobs are queued and
 * run through the program's own commands, while the seed data and the checks go straight to its
 * database. The test ends by comparing three records: job states, the warning log, and how often
 * the marketplace heard of each product.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "fakes/fake_marketplace.h"
#include "support/db_rows.h"
#include "support/spawned_app.h"
#include "support/temp_dir.h"

namespace kalvento::core::jobs {
namespace {

using kalvento::testing::db_exec;
using kalvento::testing::db_rows;
using nlohmann::json;
using Texts = std::vector<std::string>;

constexpr int kProducts = 300;
// Jobs run one after another with one request each, so when request 120 is held, 119 jobs have
// succeeded and 300 - 119 = 181 are left for the restart, the interrupted one among them.
constexpr int kHeldRequest = 120;
constexpr const char* kPriceStockPath = "/products/price-stock";

// The fake marketplace holding back its answer to one price and stock request, so that the
// program can be killed while that request is open; every other one is answered at once.
class HoldingMarketplace {
 public:
  HoldingMarketplace() {
    fake_.route({"POST", kPriceStockPath}, [this](const testing::RecordedRequest&) {
      std::unique_lock lock(mutex_);
      // The count passes this value once, so the same product sent again after the restart is
      // answered at once.
      if (++received_ == kHeldRequest) {
        holding_ = true;
        changed_.notify_all();
        // Waiting gives up the mutex, which release() and wait_until_holding() need. The 20
        // seconds bound the wait should nobody call release().
        changed_.wait_for(lock, std::chrono::seconds(20), [&] { return released_; });
      }
      return testing::FakeReply{200, R"({"message":"Fiyat/stok alındı."})"};
    });
  }

  // Lets go of a request still held when a test leaves early.
  ~HoldingMarketplace() { release(); }

  std::string base_url() const { return fake_.base_url(); }

  // Answers false after 60 seconds instead of blocking for good, so the caller can still clean up
  // before it fails the test.
  bool wait_until_holding() {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(60), [&] { return holding_; });
  }

  void release() {
    std::lock_guard lock(mutex_);
    released_ = true;
    changed_.notify_all();
  }

  // How many price and stock requests named each product.
  std::map<std::int64_t, int> products_sent() const {
    std::map<std::int64_t, int> sent;
    for (const auto& request : fake_.requests()) {
      if (request.path == kPriceStockPath) ++sent[json::parse(request.body)["product_id"]];
    }
    return sent;
  }

 private:
  testing::FakeMarketplace fake_;
  std::mutex mutex_;
  std::condition_variable changed_;
  int received_ = 0;
  bool holding_ = false;
  bool released_ = false;
};

json call(const bench::SpawnedApp& app, httplib::Client& client, const std::string& command,
          const json& arguments = json::object()) {
  return json::parse(app.invoke(client, command, arguments.dump()));
}

// Runs due jobs, 25 a call, until none is due; answers how many ran. A failed call (the program
// went away) ends the drain.
int drain(const bench::SpawnedApp& app) {
  httplib::Client client("127.0.0.1", app.port());
  // One call runs up to 25 jobs before it answers, and one of them may be held by the marketplace,
  // so the client needs a long read timeout.
  client.set_read_timeout(std::chrono::seconds(60));
  int ran = 0;
  try {
    while (true) {
      const json answer = call(app, client, "run_due_jobs", {{"limit", 25}});
      // at() throws when the answer has no "ok", so a command error ends the drain the same way as
      // a lost connection. Jobs run during the failed call are not in the total.
      const int count = answer.at("ok").at("processed_count");
      if (count == 0) return ran;
      ran += count;
    }
  } catch (const std::exception&) {
    return ran;
  }
}

// A program killed while it drains the queue leaves the job it was running "running"; started
// again, it queues that job anew and finishes every job. The marketplace got each product once,
// and the interrupted one at most twice.
TEST(KilledDrain, AProgramKilledMidDrainFinishesEveryJobAfterItsRestart) {
  testing::TempDir dir;
  const std::filesystem::path data = dir.path() / "data";
  HoldingMarketplace marketplace;
  std::filesystem::path db_path;
  Texts interrupted;
  {
    bench::SpawnedApp app(data);
    httplib::Client client("127.0.0.1", app.port());
    db_path = call(app, client, "database_status")["ok"]["path"].get<std::string>();
    // Points the account at the fake marketplace; the port changes from run to run, so the
    // settings are built here and put into the seed as JSON text.
    const json settings = {
        {"base_url", marketplace.base_url()}, {"price_stock_mode", "live"}, {"auth_type", "none"}};
    std::string seed = fmt::format(R"(
      INSERT INTO marketplace_accounts (marketplace_id, name, settings, is_active, created_at,
                                        updated_at)
        VALUES (3, 'Mağaza', '{}', 1, 't', 't');
      INSERT INTO suppliers (id, name, created_at, updated_at) VALUES (1, 'T', 't', 't');
      INSERT INTO xml_sources (id, supplier_id, name, source_type, created_at, updated_at)
        VALUES (1, 1, 'XML', 'url', 't', 't');)",
                                   settings.dump());
    // Each product gets one variant and a "ready" row for marketplace 3, the one the jobs below
    // are queued for. All inserts are gathered in one script and executed together.
    for (int id = 1; id <= kProducts; ++id) {
      seed += fmt::format(R"(
        INSERT INTO products (id, supplier_id, xml_source_id, name, created_at, updated_at)
          VALUES ({0}, 1, 1, 'Ürün {0}', 't', 't');
        INSERT INTO product_variants (product_id, sku, barcode, sale_price, stock_quantity,
                                      created_at, updated_at)
          VALUES ({0}, 'SKU-{0}', '869{0}', 100, 3, 't', 't');
        INSERT INTO product_marketplace_readiness (marketplace_id, product_id, status,
                                                   missing_fields, checked_at)
          VALUES (3, {0}, 'ready', '[]', 't');)",
                          id);
    }
    db_exec(db_path, seed);
    for (int id = 1; id <= kProducts; ++id) {
      const json job =
          call(app, client, "enqueue_sync_price_stock", {{"productId", id}, {"marketplaceId", 3}});
      ASSERT_TRUE(job.contains("ok")) << job.dump();
    }

    // The drain blocks while the request is held, so it runs on its own thread and leaves this one
    // free to kill the program.
    std::thread driver([&] { drain(app); });
    const bool holding = marketplace.wait_until_holding();
    // The kill must come before the release: with the answer in hand, the program could finish the
    // job and nothing would be left interrupted.
    app.kill_now();
    marketplace.release();
    driver.join();
    // Checked after the join, because an assertion returns from the test, and destroying a thread
    // not yet joined would terminate the whole test program.
    ASSERT_TRUE(holding);
    interrupted = db_rows(db_path, "SELECT related_entity_id FROM jobs WHERE status = 'running'");
  }
  ASSERT_EQ(interrupted.size(), 1u);
  EXPECT_EQ(db_rows(db_path, "SELECT COUNT(*) FROM jobs WHERE status = 'success'"),
            Texts{std::to_string(kHeldRequest - 1)});

  {
    bench::SpawnedApp app(data);
    // The first program is gone and this one opens the same data. Its drain covers the 180 jobs
    // never started plus the one requeued.
    EXPECT_EQ(drain(app), kProducts - kHeldRequest + 1);
  }
  EXPECT_EQ(db_rows(db_path, "SELECT status, COUNT(*) FROM jobs GROUP BY status"),
            Texts{fmt::format("success|{}", kProducts)});
  // A single warning is expected in the entire log: the interrupted job being put back. Its id is
  // looked up through the product it belongs to.
  EXPECT_EQ(db_rows(db_path, "SELECT message, context FROM app_logs WHERE level = 'warn'"),
            Texts{fmt::format("Job #{} pending|Önceki süreçte yarım kaldı; tekrar kuyruğa alındı.",
                              db_rows(db_path, "SELECT id FROM jobs WHERE related_entity_id = " +
                                                   interrupted[0])[0])});
  const std::map<std::int64_t, int> sent = marketplace.products_sent();
  ASSERT_EQ(sent.size(), static_cast<std::size_t>(kProducts));
  for (const auto& [product, count] : sent) {
    // The interrupted product was sent once before the kill and once after the restart, as the
    // first answer never reached the job's record.
    EXPECT_EQ(count, std::to_string(product) == interrupted[0] ? 2 : 1) << "product " << product;
  }
}

}  // namespace
}  // namespace kalvento::core::jobs
