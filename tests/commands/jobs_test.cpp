/*
 * Runs the job queue commands by name and checks what they answer: the JSON of a queued job, the
 * Turkish refusal text, and the rows left in the jobs table. A test first writes the state a
 * command reads, such as readiness checks and publication rows, then calls it through ok or error,
 * so the setup has to come first. Expected job ids and counts build up within a test, because one
 * queue serves all of its calls. The parallel test alone bypasses the command layer and calls the
 * enqueue function directly from several threads.
 */
#include <SQLiteCpp/Database.h>
#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "core/publishing/publish_enqueue.h"
#include "platform/user_error.h"
#include "support/job_queue_test.h"
#include "support/json_columns.h"

namespace kalvento::commands {
namespace {

using kalvento::testing::column;
using kalvento::testing::keys_of;
using kalvento::testing::kGenericShop;
using kalvento::testing::kTrendyol;
using nlohmann::json;
using nlohmann::ordered_json;
using ::testing::ElementsAre;
using Texts = std::vector<std::string>;

class JobCommandsTest : public kalvento::testing::JobQueueTest {
 protected:
  // Builds the camelCase arguments of the single-product commands; the batch command takes
  // snake_case keys wrapped by request instead. A test names the marketplace only when it is not
  // kTrendyol.
  static json target(std::int64_t product, std::int64_t marketplace = kTrendyol) {
    return {{"productId", product}, {"marketplaceId", marketplace}};
  }

  // Stores a publication row and then sets extra columns on it. The update matches on product_id
  // alone, so a second publication of the same product would have its columns overwritten too.
  void publication(std::int64_t product, std::int64_t marketplace, int managed,
                   const std::string& batch_columns = "") {
    // batch_columns is pasted into the SQL as it stands, so it must be a valid assignment list
    // with its own quotes. When it is empty, the self-assignment of is_managed keeps the SET
    // clause from being a syntax error.
    exec(fmt::format(R"(
      INSERT INTO product_marketplace_syncs (product_id, marketplace_id, marketplace_code,
                                             is_managed, created_at, updated_at)
        VALUES ({}, {}, 'trendyol', {}, 't', 't');
      UPDATE product_marketplace_syncs SET {} WHERE product_id = {};)",
                     product, marketplace, managed,
                     batch_columns.empty() ? "is_managed = is_managed" : batch_columns, product));
  }

  // Counts jobs of any status, so finished and failed ones are included.
  std::size_t job_count() const { return std::stoul(row("SELECT COUNT(*) FROM jobs")); }
};

TEST_F(JobCommandsTest, OnlyTheNewestReadinessCheckSayingReadyLetsAProductBeQueued) {
  const auto refusal = [&](std::int64_t product) {
    return error("enqueue_publish_product", target(product));
  };
  // Product 1 has no check at all, which gives a different text from a check that says blocked.
  EXPECT_EQ(refusal(1), "Önce ürün hazırlık kontrolü çalıştırılmalı.");

  // With no list passed, the refusal ends in [] just as it does for an explicit empty list.
  readiness(2, kTrendyol, "blocked");
  EXPECT_EQ(refusal(2), "Ürün gönderime hazır değil: []");
  readiness(3, kTrendyol, "blocked", R"(["Barkod eksik","Marka eşleşmesi yok"])");
  EXPECT_EQ(refusal(3), R"(Ürün gönderime hazır değil: ["Barkod eksik","Marka eşleşmesi yok"])");
  // The status is compared with its case: "Ready" is refused although its list of problems is
  // empty.
  readiness(4, kTrendyol, "Ready", "[]");
  EXPECT_EQ(refusal(4), "Ürün gönderime hazır değil: []");
  // Same check time: the later row decides, either way.
  readiness(5, kTrendyol, "ready");
  readiness(5, kTrendyol, "blocked", "[]");
  EXPECT_EQ(refusal(5), "Ürün gönderime hazır değil: []");
  readiness(6, kTrendyol, "blocked", "[]");
  readiness(6, kTrendyol, "ready");
  // This is the newest row for product 6, but it belongs to another marketplace, so the Trendyol
  // command below still succeeds.
  readiness(6, kGenericShop, "blocked", "[]");
  EXPECT_EQ(ok("enqueue_publish_product", target(6))["status"], "pending");
  // A check of another marketplace counts for that marketplace only.
  EXPECT_EQ(error("enqueue_publish_product", target(6, kGenericShop)),
            "Ürün gönderime hazır değil: []");
  // Only product 6 got a job; a refusal leaves no row behind.
  EXPECT_EQ(job_count(), 1u);
}

TEST_F(JobCommandsTest, QueuedJobsAreDueAtOnceWithTheirPayloadsAndPriorities) {
  readiness(7, kTrendyol);
  // Opening a sale queues the same job as a price and stock sync. Closing one differs only in its
  // payload: force_stock_zero is true and scope is stock_only. Payloads are compared as text, so
  // key order and spacing count.
  const struct {
    const char* command;
    const char* type;
    int priority;
    const char* payload;
  } cases[] = {
      {"enqueue_publish_product", "publish_product", 60, R"({"product_id":7,"marketplace_id":1})"},
      {"enqueue_sync_price_stock", "sync_price_stock", 70,
       R"({"product_id":7,"marketplace_id":1,"force_stock_zero":false,"scope":"price_stock"})"},
      {"enqueue_open_marketplace_product_sale", "sync_price_stock", 70,
       R"({"product_id":7,"marketplace_id":1,"force_stock_zero":false,"scope":"price_stock"})"},
      {"enqueue_close_marketplace_product_sale", "sync_price_stock", 70,
       R"({"product_id":7,"marketplace_id":1,"force_stock_zero":true,"scope":"stock_only"})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    const ordered_json job = ok(c.command, target(7));
    // Pins the number of keys in a job answer, so adding or dropping a field has to be reflected
    // here.
    EXPECT_EQ(job.size(), 21u);
    EXPECT_EQ(job["job_type"], c.type);
    EXPECT_EQ(job["priority"], c.priority);
    EXPECT_EQ(job["payload"], c.payload);
    EXPECT_EQ(job["status"], "pending");
    EXPECT_EQ(job["related_entity_type"], "product");
    EXPECT_EQ(job["related_entity_id"], 7);
    EXPECT_EQ(job["attempt_count"], 0);
    EXPECT_EQ(job["max_attempts"], 3);
    // Being due at once means next_run_at equals the creation time, which holds here because the
    // test clock does not move during the command.
    EXPECT_EQ(job["next_run_at"], clock.text());
    EXPECT_EQ(job["created_at"], clock.text());
    EXPECT_EQ(job["updated_at"], clock.text());
    EXPECT_EQ(job["marketplace_name"], "Trendyol");
  }
  // Nothing looks for an equal job already queued.
  ok("enqueue_sync_price_stock", target(7));
  // Three of the four table rows queue this type, and the repeat above makes the fourth.
  EXPECT_EQ(row("SELECT COUNT(*) FROM jobs WHERE job_type = 'sync_price_stock'"), "4");
}

TEST_F(JobCommandsTest, AProductWaitsInThePublishQueueOncePerMarketplace) {
  readiness(7, kTrendyol);
  readiness(7, kGenericShop);
  readiness(8, kTrendyol);
  // The refusal names the job that blocks the product, here the first one queued.
  const std::string queued = "Ürün #7 bu pazaryerine gönderilmek üzere zaten kuyrukta: Job #1.";
  EXPECT_EQ(ok("enqueue_publish_product", target(7))["id"], 1);
  EXPECT_EQ(error("enqueue_publish_product", target(7)), queued);
  // A running job still occupies the product's place, just as a pending one does.
  exec("UPDATE jobs SET status = 'running' WHERE id = 1");
  EXPECT_EQ(error("enqueue_publish_product", target(7)), queued);
  // Product 7 fails inside the batch while product 8 is still queued. It gets id 2, since the
  // refused attempts used up no id.
  const ordered_json batch = ok("enqueue_publish_products_batch",
                                request({{"product_ids", {7, 8}}, {"marketplace_id", kTrendyol}}));
  EXPECT_EQ(batch["failures"].dump(), R"([{"product_id":7,"error":")" + queued + R"("}])");
  EXPECT_EQ(batch["job_ids"].dump(), "[2]");
  // Another marketplace has its own queue; a job that ended lets the product be sent again.
  EXPECT_EQ(ok("enqueue_publish_product", target(7, kGenericShop))["id"], 3);
  exec("UPDATE jobs SET status = 'failed' WHERE id = 1");
  EXPECT_EQ(ok("enqueue_publish_product", target(7))["id"], 4);
  EXPECT_EQ(job_count(), 4u);
}

// Eight threads race to queue the same product, and exactly one may win. This needs the check for
// an open job and the insert to act as one step; otherwise two threads could both find the queue
// free.
TEST_F(JobCommandsTest, ParallelPublishCommandsQueueOneJob) {
  readiness(7, kTrendyol);
  for (int round = 0; round < 5; ++round) {
    SCOPED_TRACE(round);
    std::atomic<int> queued = 0;
    std::atomic<int> refused = 0;
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i) {
      threads.emplace_back([&] {
        try {
          core::publishing::enqueue_publish_product(profile().db, 7, kTrendyol);
          ++queued;
        } catch (const UserError&) {
          ++refused;
        }
      });
    }
    // The threads write to this round's counters by reference, so they must finish before the
    // counters are read or go out of scope.
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(queued, 1);
    EXPECT_EQ(refused, 7);
    EXPECT_EQ(row("SELECT COUNT(*) FROM jobs WHERE status = 'pending'"), "1");
    // Ends the winning job so the product is free again. Without this, the next round would count
    // 0 queued and 8 refused.
    exec("UPDATE jobs SET status = 'success'");
  }
}

// Two gates are tested: the publication must be managed, and the readiness check must pass.
// Closing a sale has to clear only the first.
TEST_F(JobCommandsTest, PriceAndStockGoOnlyToManagedPublicationsClosingNeedsNoReadiness) {
  const std::string unmanaged =
      "Bu pazaryeri yayını yönetim dışı. Fiyat/stok güncellemesi için önce tekrar yönetime alın.";
  publication(1, kTrendyol, 0);
  for (const char* command : {"enqueue_sync_price_stock", "enqueue_open_marketplace_product_sale",
                              "enqueue_close_marketplace_product_sale"}) {
    // The management refusal comes before the readiness one: there is no check at all here.
    EXPECT_EQ(error(command, target(1)), unmanaged) << command;
  }
  publication(2, kTrendyol, 1);
  readiness(2, kTrendyol, "blocked", "[]");
  EXPECT_EQ(error("enqueue_open_marketplace_product_sale", target(2)),
            "Ürün gönderime hazır değil: []");
  // The blocked check that stopped the opening above does not stop the closing.
  EXPECT_EQ(ok("enqueue_close_marketplace_product_sale", target(2))["status"], "pending");
  // A product never published to the marketplace is managed.
  readiness(3, kTrendyol);
  EXPECT_EQ(ok("enqueue_sync_price_stock", target(3))["status"], "pending");
  // Another marketplace's publication says nothing about this one.
  publication(4, kGenericShop, 0);
  readiness(4, kTrendyol);
  EXPECT_EQ(ok("enqueue_sync_price_stock", target(4))["status"], "pending");
  // One job each for products 2, 3 and 4.
  EXPECT_EQ(job_count(), 3u);
}

TEST_F(JobCommandsTest, ABatchQueuesEachReadyProductOnceInIdOrder) {
  for (const int id : {3, 5}) readiness(id, kTrendyol);
  const ordered_json result = ok("enqueue_publish_products_batch",
                                 request({{"product_ids", {5, 3, 5, 9}}, {"marketplace_id", 1}}));
  EXPECT_THAT(keys_of(result), ElementsAre("requested_count", "queued_count", "failed_count",
                                           "job_ids", "failures"));
  // Duplicates are dropped before counting: 5, 3, 5, 9 becomes 3, 5, 9. Products 3 and 5 are
  // queued, and 9 fails for want of a check.
  EXPECT_EQ(result["requested_count"], 3);
  EXPECT_EQ(result["queued_count"], 2);
  EXPECT_EQ(result["failed_count"], 1);
  EXPECT_EQ(result["failures"].dump(),
            R"([{"product_id":9,"error":"Önce ürün hazırlık kontrolü çalıştırılmalı."}])");
  // Job 1 belongs to product 3 although the request named 5 first, so the ids are sorted before
  // queueing.
  EXPECT_EQ(rows("SELECT id, related_entity_id FROM jobs ORDER BY id"), (Texts{"1|3", "2|5"}));
  EXPECT_EQ(result["job_ids"].dump(), "[1,2]");

  // An empty or oversized list refuses the whole command instead of filling failures.
  EXPECT_EQ(error("enqueue_publish_products_batch",
                  request({{"product_ids", json::array()}, {"marketplace_id", 1}})),
            "Kuyruğa alınacak ürün seçilmedi.");
  json many = json::array();
  for (int i = 1; i <= 501; ++i) many.push_back(i);
  EXPECT_EQ(error("enqueue_publish_products_batch",
                  request({{"product_ids", many}, {"marketplace_id", 1}})),
            "Tek seferde en fazla 500 ürün kuyruğa alınabilir.");
  EXPECT_EQ(job_count(), 2u);
  // Removes the element at index 500, the value 501, leaving ids 1 to 500. Adding 1 to 100 again
  // makes 600 entries but 500 distinct ones, which passes because the limit applies after
  // duplicates are dropped.
  many.erase(500);
  for (int i = 1; i <= 100; ++i) many.push_back(i);
  EXPECT_EQ(ok("enqueue_publish_products_batch",
               request({{"product_ids", many}, {"marketplace_id", 1}}))["requested_count"],
            500);
}

TEST_F(JobCommandsTest, ABatchIsCheckedAgainOnlyWhileItsStoredStatusIsOpen) {
  // Product 1 has an open publish batch and a finished price and stock batch, so both outcomes can
  // be tried on one row.
  publication(1, kTrendyol, 1,
              "last_publish_batch_id = 'P-1', last_publish_batch_status = 'IN_PROGRESS', "
              "last_price_stock_batch_id = 'S-1', last_price_stock_batch_status = 'SUCCESS'");
  // This batch has an id but no stored status, and is later answered as not found.
  publication(2, kTrendyol, 1, "last_publish_batch_id = 'P-2'");
  const auto recheck = [&](std::int64_t product, const char* operation, const char* batch) {
    json args = target(product);
    args["operation"] = operation;
    args["batchRequestId"] = batch;
    return args;
  };
  // Refusals in order: an operation with the wrong case, a job type that is no batch operation, an
  // id that is blank once trimmed, and an unknown id. Then P-1 is sought under the wrong
  // operation, P-2 lacks a status, and S-1 is found but already finished.
  const struct {
    json args;
    std::string error;
  } refusals[] = {
      {recheck(1, "Publish_Product", "P-1"), "Desteklenmeyen batch operasyonu."},
      {recheck(1, "import_xml", "P-1"), "Desteklenmeyen batch operasyonu."},
      {recheck(1, "publish_product", "   "), "Batch ID zorunlu."},
      {recheck(1, "publish_product", "P-0"), "Batch kaydı bu ürün ve pazaryeri için bulunamadı."},
      {recheck(1, "sync_price_stock", "P-1"), "Batch kaydı bu ürün ve pazaryeri için bulunamadı."},
      {recheck(2, "publish_product", "P-2"), "Batch kaydı bu ürün ve pazaryeri için bulunamadı."},
      {recheck(1, "sync_price_stock", "S-1"),
       "Yalnızca bekleyen batch kayıtları tekrar kontrol edilebilir."},
  };
  for (const auto& refusal : refusals) {
    EXPECT_EQ(error("enqueue_marketplace_batch_recheck", refusal.args), refusal.error)
        << refusal.args.dump();
  }
  EXPECT_EQ(job_count(), 0u);

  // The spaces around the id are trimmed before the lookup, and the payload stores P-1 without
  // them.
  const ordered_json job =
      ok("enqueue_marketplace_batch_recheck", recheck(1, "publish_product", " P-1 "));
  EXPECT_EQ(job["job_type"], "check_marketplace_batch");
  EXPECT_EQ(job["priority"], 75);
  EXPECT_EQ(job["payload"], R"({"product_id":1,"marketplace_id":1,"operation":"publish_product",)"
                            R"("batch_request_id":"P-1","check_count":1})");
  EXPECT_EQ(job["next_run_at"], clock.text());
}

TEST_F(JobCommandsTest, TheWorkflowQueuesItsFourJobsInOrderWithTheLimitClamped) {
  const ordered_json jobs = ok("enqueue_orders_invoice_workflow", {{"limit", 25}});
  // Fixes the number of jobs at four as well as their order. The Each matchers below would also
  // pass on an empty list.
  EXPECT_THAT(column(jobs, "job_type"),
              ElementsAre("import_orders", "create_invoice_drafts", "issue_draft_invoices",
                          "submit_invoice_links"));
  // column gives its values as text, so numbers appear as "80" and a null as "null".
  EXPECT_THAT(column(jobs, "priority"), ElementsAre("80", "81", "82", "83"));
  EXPECT_THAT(column(jobs, "payload"), ::testing::Each(std::string(R"({"limit":25})")));
  EXPECT_THAT(column(jobs, "related_entity_type"),
              ::testing::Each(std::string("orders_invoice_workflow")));
  EXPECT_THAT(column(jobs, "related_entity_id"), ::testing::Each(std::string("null")));
  EXPECT_THAT(column(jobs, "next_run_at"), ::testing::Each(clock.text()));

  // The limit is held between 1 and 100: 0 and -4 rise to 1, 250 drops to 100, and 100 stays.
  const struct {
    json limit;
    std::string stored;
  } limits[] = {{0, "1"}, {-4, "1"}, {250, "100"}, {100, "100"}};
  for (const auto& c : limits) {
    EXPECT_EQ(ok("enqueue_orders_invoice_workflow", {{"limit", c.limit}})[0]["payload"],
              R"({"limit":)" + c.stored + "}");
  }
  // Five calls with four jobs each: the first one and the four limits.
  EXPECT_EQ(job_count(), 20u);
  EXPECT_EQ(error("enqueue_orders_invoice_workflow", json::object()),
            "command enqueue_orders_invoice_workflow missing required key limit");
}

TEST_F(JobCommandsTest, AFeedImportIsQueuedOnlyInAProfileOwningItsCatalog) {
  const ordered_json job = ok("enqueue_import_xml_source", {{"sourceId", 42}});
  EXPECT_EQ(job["job_type"], "import_xml");
  EXPECT_EQ(job["priority"], 50);
  EXPECT_EQ(job["payload"], R"({"source_id":42})");
  EXPECT_EQ(job["related_entity_type"], "xml_source");
  EXPECT_EQ(job["related_entity_id"], 42);
  // The test adds no source 42, yet the job is queued and its source name is null.
  EXPECT_EQ(job["xml_source_name"], nullptr);

  run_main_catalog_profile();
  EXPECT_EQ(error("enqueue_import_xml_source", {{"sourceId", 42}}),
            "Bu profil ana katalogdan ürün kullanıyor. Ürün, XML, marka, kategori ve seçenek ana "
            "verileri sadece ana katalog profilinde düzenlenebilir.");
  // The job queued before the profile switch is not listed here, so zero shows that the refused
  // command added nothing.
  EXPECT_EQ(ok("list_jobs", json::object()).size(), 0u);
}

TEST_F(JobCommandsTest, TheQueueCommandsAnswerInTheirShapes) {
  // With nothing to run, the answer is null rather than an object.
  EXPECT_EQ(ok("run_next_job", json::object()), nullptr);
  seed_job("bilinmeyen", std::nullopt);
  const ordered_json run = ok("run_next_job", json::object());
  EXPECT_THAT(keys_of(run), ElementsAre("job", "message"));
  EXPECT_EQ(run["message"], "Desteklenmeyen job tipi: bilinmeyen");
  // An unsupported type is reported in the message, and the job is pending again after this
  // attempt.
  EXPECT_EQ(run["job"]["status"], "pending");
  // Sets the status by hand so that retry_failed_job has a failed job to work on. The retry resets
  // the attempts to 0 and makes the job due, which is why run_due_jobs picks it up next.
  exec("UPDATE jobs SET status = 'failed'");
  EXPECT_EQ(ok("retry_failed_job", {{"jobId", 1}})["attempt_count"], 0);
  const ordered_json batch = ok("run_due_jobs", json::object());
  EXPECT_THAT(keys_of(batch), ElementsAre("processed_count", "stopped_early", "message", "runs"));
  EXPECT_EQ(batch["runs"][0]["job"]["id"], 1);
  EXPECT_EQ(ok("list_jobs", json::object()).size(), 1u);
  EXPECT_EQ(ok("clear_jobs", json::object()).dump(), R"({"deleted_count":1})");
}

// A product of a batch that meets a catalog locked by another writer gets the same Turkish text as
// a single command would, not the database's own words.
TEST_F(JobCommandsTest, ABusyCatalogReadsAsTheBusyTextInABatchRow) {
  // The check is written before the lock is taken, since the fixture's own write would be blocked
  // afterwards.
  readiness(7, kTrendyol);
  SQLite::Database holder(db_path().string(), SQLite::OPEN_READWRITE);
  // A second connection holds the write lock for the whole command, so waiting cannot help and the
  // enqueue has to give up. The batch still answers through ok, with the trouble reported in the
  // product's failure row.
  holder.exec("BEGIN EXCLUSIVE");
  const ordered_json batch = ok("enqueue_publish_products_batch",
                                request({{"product_ids", {7}}, {"marketplace_id", kTrendyol}}));
  // Releases the lock before job_count queries the same database.
  holder.exec("ROLLBACK");
  EXPECT_EQ(batch["failures"].dump(),
            R"([{"product_id":7,"error":"Katalog şu anda başka bir işlemle meşgul. Lütfen biraz )"
            R"(sonra tekrar deneyin."}])");
  EXPECT_EQ(job_count(), 0u);
}

}  // namespace
}  // namespace kalvento::commands
