#include "core/interrupted_work.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "support/db_rows.h"
#include "support/job_queue_test.h"

namespace kalvento::core {
namespace {

using kalvento::testing::db_exec;
using kalvento::testing::db_rows;
using Texts = std::vector<std::string>;

class InterruptedWorkTest : public kalvento::testing::JobQueueTest {
 protected:
  // Jobs in each state, the running one locked after two attempts, and invoices in each state.
  static std::string interrupted_rows() {
    return R"(
      INSERT INTO jobs (id, job_type, status, attempt_count, locked_at, locked_by, created_at,
                        updated_at)
        VALUES (1, 'sync_price_stock', 'running', 2, 'eski', 'local-worker', 't', 't'),
               (2, 'publish_product', 'pending', 0, NULL, NULL, 't', 't'),
               (3, 'import_xml', 'running', 1, 'eski', 'local-worker', 't', 't'),
               (4, 'import_orders', 'failed', 3, NULL, NULL, 't', 't');
      INSERT INTO marketplace_orders (id, marketplace_id, marketplace_code, marketplace_order_id,
                                      status, created_at, updated_at)
        VALUES (1, 1, 'trendyol', 'A', 'Created', 't', 't'), (2, 1, 'trendyol', 'B', 'Created',
                't', 't'), (3, 1, 'trendyol', 'C', 'Created', 't', 't');
      INSERT INTO invoices (id, order_id, status, marketplace_submission_status, created_at,
                            updated_at)
        VALUES (1, 1, 'issuing', NULL, 't', 't'), (2, 2, 'sending', 'not_submitted', 't', 't'),
               (3, 3, 'issued', 'submitted', 't', 't');)";
  }
};

TEST_F(InterruptedWorkTest, RunningJobsAndClaimedInvoicesOfAnEarlierProcessAreReleased) {
  exec(interrupted_rows());
  exec(R"(
    INSERT INTO jobs (id, job_type, status, attempt_count, locked_at, locked_by, created_at,
                      updated_at)
      VALUES (5, 'publish_product', 'running', 1, 'eski', 'local-worker', 't', 't');)");
  recover_interrupted_work(profile());

  EXPECT_EQ(rows("SELECT id, status, attempt_count, locked_at, locked_by, updated_at FROM jobs"),
            (Texts{fmt::format("1|pending|2|NULL|NULL|{}", clock.text()), "2|pending|0|NULL|NULL|t",
                   fmt::format("3|pending|1|NULL|NULL|{}", clock.text()), "4|failed|3|NULL|NULL|t",
                   fmt::format("5|failed|1|NULL|NULL|{}", clock.text())}));
  // A publish cut off in flight may have reached the marketplace: it is not sent again blindly.
  EXPECT_EQ(row("SELECT error_message, next_run_at FROM jobs WHERE id = 5"),
            "Gönderim yarım kaldı; pazaryerinde kontrol edip tekrar gönderin.|NULL");
  EXPECT_EQ(rows("SELECT level, source, message, context FROM app_logs ORDER BY id"),
            (Texts{"warn|job_runner|Job #5 failed|Gönderim yarım kaldı; pazaryerinde kontrol "
                   "edip tekrar gönderin.",
                   "warn|job_runner|Job #1 pending|Önceki süreçte yarım kaldı; tekrar kuyruğa "
                   "alındı.",
                   "warn|job_runner|Job #3 pending|Önceki süreçte yarım kaldı; tekrar kuyruğa "
                   "alındı."}));
  EXPECT_EQ(rows("SELECT id, status, marketplace_submission_status, "
                 "marketplace_submission_message, updated_at FROM invoices"),
            (Texts{fmt::format("1|draft|NULL|NULL|{}", clock.text()),
                   fmt::format("2|issued|failed|Gönderim yarım kaldı; pazaryerinde kontrol edip "
                               "tekrar gönderin.|{}",
                               clock.text()),
                   "3|issued|submitted|NULL|t"}));
}

// A publish cut off in flight may have reached the marketplace: its cell says it failed midway,
// never that the product was not sent.
TEST_F(InterruptedWorkTest, AnInterruptedPublishsCellSaysItWasCutOff) {
  const std::int64_t product = seed_product();
  live_account(kalvento::testing::kTrendyol);
  exec(fmt::format(R"(
    INSERT INTO jobs (id, job_type, status, payload, attempt_count, locked_at, locked_by,
                      created_at, updated_at)
      VALUES (1, 'publish_product', 'running', '{{"product_id":{},"marketplace_id":1}}', 1,
              'eski', 'local-worker', 't', 't');)",
                   product));
  recover_interrupted_work(profile());

  const auto matrix = ok("list_marketplace_publication_matrix", nlohmann::json::object());
  ASSERT_EQ(matrix["products"].size(), 1u);
  const auto& cell = matrix["products"][0]["marketplaces"][0];
  EXPECT_FALSE(cell["sync_id"].is_null());
  EXPECT_EQ(cell["last_publish_status"], "failed");
  EXPECT_EQ(cell["last_publish_message"],
            "Gönderim yarım kaldı; pazaryerinde kontrol edip tekrar gönderin.");
  EXPECT_TRUE(cell["marketplace_listing_status"].is_null());
}

// A process killed in the middle of an import leaves its batch "running"; the next one to open
// the profile fails it, and the source no longer shows as importing.
TEST_F(InterruptedWorkTest, AnImportBatchStrandedByAKilledProcessFails) {
  exec(R"(
    INSERT INTO suppliers (id, name, created_at, updated_at) VALUES (1, 'T', 't', 't');
    INSERT INTO xml_sources (id, supplier_id, name, source_type, created_at, updated_at)
      VALUES (1, 1, 'Besleme', 'file', 't', 't');
    INSERT INTO import_batches (id, xml_source_id, status, total_items, started_at, finished_at,
                                created_at)
      VALUES (1, 1, 'success', 3, 'a', 'b', 'a'), (2, 1, 'running', 0, 'c', NULL, 'c');)");
  recover_interrupted_work(profile());
  EXPECT_EQ(
      rows("SELECT id, status, error_message, finished_at FROM import_batches ORDER BY id"),
      (Texts{"1|success|NULL|b",
             fmt::format("2|failed|Aktarım yarıda kaldı; uygulama kapandı.|{}", clock.text())}));
  EXPECT_EQ(ok("list_xml_sources", nlohmann::json::object())[0]["last_import_status"], "failed");
}

// A profile this process takes while no command of its own works on it has the work of the
// process that ran it before released; a profile a command of this process still works on is
// left alone, whatever its rows say.
TEST_F(InterruptedWorkTest, AProfileIsRecoveredWhenThisProcessTakesItUnheld) {
  // What runs in the running profile now is this process's own.
  exec(interrupted_rows());
  const nlohmann::ordered_json overview =
      ok("create_profile", request({{"name", "Mağaza"}, {"catalog_scope", "private"}}));
  nlohmann::ordered_json shop;
  for (const auto& entry : overview["profiles"]) {
    if (entry["name"] == "Mağaza") shop = entry;
  }
  const std::filesystem::path shop_db = shop["database_path"].get<std::string>();
  db_exec(shop_db, interrupted_rows());
  {
    const core::ProfileScope still_working = profile();
    ok("activate_profile", request({{"profile_id", shop["id"]}}));
    EXPECT_EQ(db_rows(shop_db, "SELECT COUNT(*) FROM jobs WHERE status = 'running'"), Texts{"0"});
    EXPECT_EQ(db_rows(shop_db, "SELECT COUNT(*) FROM invoices WHERE status = 'draft'"), Texts{"1"});

    // Back and forth while a command still works on each: nothing more is touched.
    db_exec(shop_db, "UPDATE jobs SET status = 'running' WHERE id = 2");
    const core::ProfileScope shop_working = profile();
    ok("activate_profile", request({{"profile_id", 1}}));
    ok("activate_profile", request({{"profile_id", shop["id"]}}));
    EXPECT_EQ(row("SELECT COUNT(*) FROM jobs WHERE status = 'running'"), "2");
    EXPECT_EQ(db_rows(shop_db, "SELECT id FROM jobs WHERE status = 'running'"), Texts{"2"});
  }

  // With those commands ended, taking each profile again finds only what no process runs.
  ok("activate_profile", request({{"profile_id", 1}}));
  EXPECT_EQ(row("SELECT COUNT(*) FROM jobs WHERE status = 'running'"), "0");
  ok("activate_profile", request({{"profile_id", shop["id"]}}));
  EXPECT_EQ(db_rows(shop_db, "SELECT COUNT(*) FROM jobs WHERE status = 'running'"), Texts{"0"});
}

}  // namespace
}  // namespace kalvento::core
