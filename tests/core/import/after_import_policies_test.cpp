/*
 * Runs the two steps that follow an import against a SQLite catalog: one handles products and
 * variants that the feed no longer holds, the other turns price and stock changes into marketplace
 * jobs. Tests insert rows at times relative to a set clock, put the policy on source_, call
 * missing() or enqueue(), and compare the summary, the changed rows and the job queue. The run's
 * start time decides what counts as seen or changed in the run. Jobs are not queued twice while an
 * equal one waits, so several tests run a step again.
 */
#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "core/import/missing_products.h"
#include "core/job_queue/job_queue.h"
#include "core/job_queue/job_types.h"
#include "core/price_stock/after_import_jobs.h"
#include "core/price_stock/job_payload.h"
#include "support/catalog_commands.h"
#include "support/set_clock.h"

namespace kalvento::core::import {
namespace {

using Texts = std::vector<std::string>;
using namespace std::chrono_literals;

// One source with products and variants on a set clock: the run under test started at the
// clock's instant; what it saw was last seen then, the rest an hour earlier.
class AfterImportPolicyTest : public kalvento::testing::CatalogCommandsTest {
 protected:
  AfterImportPolicyTest() {
    exec(R"(
      INSERT INTO suppliers (id, name, created_at, updated_at) VALUES (1, 'T', 't', 't');
      INSERT INTO xml_sources (id, supplier_id, name, source_type, created_at, updated_at)
        VALUES (1, 1, 'Besleme', 'file', 't', 't');)");
    // source_ is not read back from the table. Only its ids match the inserted row; the other
    // fields keep the record's defaults until a test sets them, and those settings are not written
    // to xml_sources.
    source_.id = 1;
    source_.supplier_id = 1;
  }

  // A negative offset lies before the run's start, so a last_seen_at of -1h marks a row that the
  // run did not see.
  std::string at(std::chrono::system_clock::duration offset) const {
    return core::shared::rfc3339_utc(kalvento::testing::test_epoch() + offset);
  }

  // A product with one variant; each was last seen `seen` from the run's start (0: in the run).
  void product(int id, std::chrono::system_clock::duration product_seen,
               std::chrono::system_clock::duration variant_seen = -1h) {
    // The variant shares its product's id, so one number addresses both. It counts as unseen
    // unless a second time is given: product(2, 0h) is a seen product with a missing variant.
    // Stock starts at 7 so that zeroing it is visible.
    exec(fmt::format(R"(
      INSERT INTO products (id, supplier_id, xml_source_id, name, last_seen_at, created_at,
                            updated_at) VALUES ({0}, 1, 1, 'Ürün {0}', '{1}', 't', 't');
      INSERT INTO product_variants (id, product_id, stock_quantity, last_seen_at, created_at,
                                    updated_at) VALUES ({0}, {0}, 7, '{2}', 't', 't');)",
                     id, at(product_seen), at(variant_seen)));
  }

  // Adds one marketplace listing. Stock and price jobs are made per listing, so a product without
  // one gets no job.
  void listed(int product_id, int marketplace_id) {
    exec(fmt::format(R"(
      INSERT INTO product_marketplace_syncs (product_id, marketplace_id, marketplace_code,
                                             created_at, updated_at)
        VALUES ({}, {}, 'm', 't', 't');)",
                     product_id, marketplace_id));
  }

  // The policy after a run that read `feed_count` records, each of which reached a product the
  // catalog held.
  MissingProductSummary missing(std::uint64_t feed_count, std::uint64_t previous) {
    // The clock's text is the run's start, and previous is the product count of the last
    // successful import, which the safety guards compare with the feed's count.
    return process_missing_products_after_import(
        profile().db, source_, clock_.text(), {feed_count, feed_count, feed_count, {}}, previous);
  }

  kalvento::testing::SetClock clock_{kalvento::testing::test_epoch()};
  XmlSourceRecord source_;
};

// Each guard ends the step early with its own message and leaves the missing count at 0. The
// first-import guard comes before the empty-feed guard, so 0 of 0 is not reported as blocked.
TEST_F(AfterImportPolicyTest, TheSafetyGuardsComeBeforeAnyMark) {
  product(1, -1h);
  // The drop is measured against the previous count: 29 of 100 is a drop of 71% and is blocked at
  // 70, while 30 of 100 is exactly 70% and passes. A threshold of 10.5 appears as 10 in the
  // message.
  const struct {
    std::uint64_t feed;
    std::uint64_t previous;
    double threshold;
    bool blocked;
    const char* message;  // null: passed on to the marking
  } cases[] = {
      {0, 0, 70, false, "İlk import olduğu için eksik ürün kontrolü uygulanmadı."},
      {5, 0, 70, false, "İlk import olduğu için eksik ürün kontrolü uygulanmadı."},
      {0, 10, 70, true, "XML boş geldiği için eksik ürünlerde otomatik işlem yapılmadı."},
      {29, 100, 70, true,
       "XML ürün sayısı önceki başarılı import'a göre %70+ düştüğü için otomatik pasife alma "
       "durduruldu."},
      {50, 100, 10.5, true,
       "XML ürün sayısı önceki başarılı import'a göre %10+ düştüğü için otomatik pasife alma "
       "durduruldu."},
      {30, 100, 70, false, nullptr},
      {1, 1, 70, false, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.feed << " of " << c.previous);
    source_.missing_drop_threshold_percent = c.threshold;
    // This policy only marks, so product 1 stays active and is there to be found again by each
    // later case.
    source_.missing_product_policy = "report_only";
    const MissingProductSummary summary = missing(c.feed, c.previous);
    EXPECT_EQ(summary.safety_blocked, c.blocked);
    EXPECT_EQ(summary.previous_product_count, c.previous);
    EXPECT_EQ(summary.xml_product_count, c.feed);
    if (c.message) {
      EXPECT_EQ(summary.message, c.message);
      EXPECT_EQ(summary.missing_products, 0u);
    } else {
      EXPECT_EQ(summary.missing_products, 1u);
    }
  }
}

// Products and variants are judged separately. Product 2 was seen but its variant was not, and
// product 3 is missing along with its variant, which gives one missing product and two missing
// variants.
TEST_F(AfterImportPolicyTest, ReportOnlyMarksTheMissingAndChangesNothingElse) {
  product(1, 0h, 0h);
  product(2, 0h);  // its variant was not seen
  product(3, -1h);
  // Variant 3 was already missing in earlier runs. Its missing_since must keep the first date
  // while the count goes from 4 to 5; variant 2, missed for the first time, gets the run's time
  // and a count of 1.
  exec(
      "UPDATE product_variants SET missing_since = '2024-01-01T00:00:00+00:00', "
      "missing_count = 4 WHERE id = 3");
  source_.missing_product_policy = "report_only";
  const MissingProductSummary summary = missing(2, 3);
  EXPECT_EQ(summary.missing_products, 1u);
  EXPECT_EQ(summary.missing_variants, 2u);
  EXPECT_EQ(summary.message,
            "Eksik ürünler raporlandı; kaynak politikası gereği otomatik işlem yapılmadı.");
  const std::string now = clock_.text();
  EXPECT_EQ(rows("SELECT id, missing_since, missing_count, missing_last_checked_at, status "
                 "FROM products ORDER BY id"),
            (Texts{"1|NULL|0|NULL|active", "2|NULL|0|NULL|active",
                   "3|" + now + "|1|" + now + "|active"}));
  EXPECT_EQ(rows("SELECT id, missing_since, missing_count, stock_quantity, status "
                 "FROM product_variants ORDER BY id"),
            (Texts{"1|NULL|0|7|active", "2|" + now + "|1|7|active",
                   "3|2024-01-01T00:00:00+00:00|5|7|active"}));

  // Brings every row up to the run's time, so the same policy now finds nothing missing and
  // answers with its other message.
  exec("UPDATE products SET last_seen_at = '" + now +
       "'; UPDATE product_variants SET "
       "last_seen_at = '" +
       now + "'");
  EXPECT_EQ(missing(3, 3).message, "Bu importta XML'de kaybolan ürün veya varyant bulunmadı.");
}

// Goes through three runs on the same data: one with grace, one without, and a repeat of the
// second. Each builds on what the run before it changed, so their order matters.
TEST_F(AfterImportPolicyTest, RowsMissingBeyondGraceAreZeroedMadePassiveAndQueued) {
  product(1, -1h);
  product(2, -1h);
  product(3, -1h);
  listed(1, 1);
  listed(1, 2);
  listed(2, 1);
  // Product 2 was first missed a day ago, product 3 two days ago.
  exec("UPDATE products SET missing_since = '" + at(-24h) + "' WHERE id = 2");
  exec("UPDATE product_variants SET missing_since = '" + at(-24h) + "' WHERE id = 2");
  exec("UPDATE products SET missing_since = '" + at(-48h) + "' WHERE id = 3");
  exec("UPDATE product_variants SET missing_since = '" + at(-48h) + "' WHERE id = 3");

  // Grace is counted from missing_since. With two days, product 3 at -48h has just reached the
  // limit and is acted on, product 2 at -24h has not, and product 1 is marked for the first time
  // in this run.
  source_.missing_grace_days = 2;
  MissingProductSummary summary = missing(5, 5);
  EXPECT_EQ(summary.stock_zero_variants, 1u);
  EXPECT_EQ(summary.passive_products, 1u);
  EXPECT_EQ(summary.marketplace_jobs_queued, 0u) << "product 3 is listed nowhere";
  EXPECT_EQ(summary.message,
            "3 ürün / 3 varyant XML'de görülmedi. 1 ürün pasife alındı, 1 varyantın stoğu "
            "sıfırlandı, 0 pazaryeri stok güncelleme job'u kuyruğa alındı.");
  EXPECT_EQ(rows("SELECT p.status, v.stock_quantity, v.status FROM products p "
                 "JOIN product_variants v ON v.product_id = p.id ORDER BY p.id"),
            (Texts{"active|7|active", "active|7|active", "passive|0|passive"}));

  // With no grace, everything missing goes, except what an earlier run zeroed already; a
  // product listed on two marketplaces gets two jobs, once.
  source_.missing_grace_days = 0;
  summary = missing(5, 5);
  EXPECT_EQ(summary.stock_zero_variants, 2u) << "product 3's variant is zeroed already";
  // Product 1 is listed on two marketplaces and product 2 on one, which makes three jobs.
  EXPECT_EQ(summary.marketplace_jobs_queued, 3u);
  // The last column is 1 when a job is due as soon as it is created. Payloads are compared as
  // text, so the alphabetical order of their keys is part of what is checked.
  EXPECT_EQ(rows("SELECT job_type, status, priority, payload, related_entity_type, "
                 "related_entity_id, next_run_at = created_at FROM jobs ORDER BY id"),
            (Texts{
                R"(sync_price_stock|pending|70|{"force_stock_zero":true,"marketplace_id":1,)"
                R"("product_id":1}|product|1|1)",
                R"(sync_price_stock|pending|70|{"force_stock_zero":true,"marketplace_id":2,)"
                R"("product_id":1}|product|1|1)",
                R"(sync_price_stock|pending|70|{"force_stock_zero":true,"marketplace_id":1,)"
                R"("product_id":2}|product|2|1)",
            }));
  // Products 1 and 2 are still missing, but their variants are already zeroed, so a repeated run
  // has nothing left to queue.
  EXPECT_EQ(missing(5, 5).marketplace_jobs_queued, 0u);
  EXPECT_EQ(row("SELECT COUNT(*) FROM jobs"), "3");
}

// The stock switch controls the zeroing and the jobs, the passive switch controls the product's
// status. Neither alone makes the variant passive; in the grace test above, where both act, it
// does become passive.
TEST_F(AfterImportPolicyTest, TheSwitchesActOnTheirOwn) {
  const struct {
    std::int64_t send_stock_zero;
    std::int64_t auto_passive;
    const char* rows;  // product status, variant stock, variant status
    std::size_t jobs;
  } cases[] = {
      {0, 1, "passive|7|active", 0},
      {1, 0, "active|0|active", 1},
      {0, 0, "active|7|active", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.send_stock_zero << c.auto_passive);
    // Rows that point to products go before the products themselves, and clearing the jobs keeps
    // each count to its own case.
    exec(
        "DELETE FROM jobs; DELETE FROM product_marketplace_syncs; DELETE FROM product_variants; "
        "DELETE FROM products;");
    product(1, -1h);
    listed(1, 1);
    source_.missing_grace_days = 0;
    source_.missing_send_stock_zero = c.send_stock_zero;
    source_.missing_auto_passive = c.auto_passive;
    missing(1, 1);
    EXPECT_EQ(row("SELECT p.status || '|' || v.stock_quantity || '|' || v.status FROM products p "
                  "JOIN product_variants v ON v.product_id = p.id"),
              c.rows);
    EXPECT_EQ(rows("SELECT id FROM jobs").size(), c.jobs);
  }
}

// Adds the price and stock step to the same catalog and clock. change() writes the rows that an
// import would have recorded, and enqueue() runs the step on them under the given policy.
class PriceStockPolicyTest : public AfterImportPolicyTest {
 protected:
  // A change of the product's variant, detected `when` from the run's start.
  void change(int product_id, const char* type, std::chrono::system_clock::duration when = 0h,
              const char* status = "pending") {
    // fmt turns doubled braces into single ones, so both values are stored as {}. The variant id
    // repeats the product id, as product() sets it up.
    exec(fmt::format(R"(
      INSERT INTO product_changes (product_id, variant_id, change_type, old_value, new_value,
                                   detected_at, status)
        VALUES ({0}, {0}, '{1}', '{{}}', '{{}}', '{2}', '{3}');)",
                     product_id, type, at(when), status));
  }

  price_stock::PriceStockChangeSummary enqueue(const std::string& policy) {
    source_.price_stock_update_policy = policy;
    return price_stock::enqueue_changed_price_stock_jobs_after_import(
        profile().db, source_.id, source_.price_stock_update_policy, clock_.text(), 0);
  }
};

TEST_F(PriceStockPolicyTest, OnlyTheRunsPendingChangesCount) {
  product(1, 0h);
  product(2, 0h);
  // None of these three counts: the first was detected before the run, the second is already
  // queued, and the third is neither a price nor a stock change.
  change(1, "price", -1h);
  change(1, "stock", 0h, "queued");
  change(2, "content");
  price_stock::PriceStockChangeSummary summary = enqueue("auto_price_stock");
  EXPECT_EQ(summary.changed_products, 0u);
  EXPECT_EQ(summary.message, "Bu importta fiyat/stok değişimi bulunmadı.");

  change(1, "price");
  // A change detected after the run's start counts as well, not just one at that exact instant.
  change(1, "stock", 1s);
  change(2, "price_stock");
  listed(1, 1);
  summary = enqueue("report_only");
  EXPECT_EQ(summary.changed_products, 2u);
  // Counted by change: product 1's price and stock changes to its one variant make two, and
  // product 2's makes the third.
  EXPECT_EQ(summary.changed_variants, 3u);
  EXPECT_EQ(summary.message,
            "2 ürün / 3 varyantta fiyat-stok değişimi bulundu; kaynak politikası gereği kuyruğa "
            "alınmadı.");
  EXPECT_EQ(row("SELECT COUNT(*) FROM jobs"), "0");
  // Six changes were written and one of them was queued from the start. The other five stay
  // pending because report_only marks nothing as handled.
  EXPECT_EQ(row("SELECT COUNT(*) FROM product_changes WHERE status = 'pending'"), "5");
}

// Product 1 has only a price change, so this policy leaves it out of the counts as well as out of
// the queue, and its change stays pending.
TEST_F(PriceStockPolicyTest, StockOnlyQueuesTheChangesThatIncludeStock) {
  product(1, 0h);
  product(2, 0h);
  listed(1, 1);
  listed(2, 1);
  change(1, "price");
  change(2, "stock");
  const price_stock::PriceStockChangeSummary summary = enqueue("stock_only");
  EXPECT_EQ(summary.changed_products, 1u);
  EXPECT_EQ(summary.marketplace_jobs_queued, 1u);
  EXPECT_EQ(summary.message,
            "1 ürün / 1 varyantta fiyat-stok değişimi bulundu. 1 pazaryeri job'u kuyruğa alındı. "
            "Politika: sadece stok.");
  // The payload carries the policy as its scope, which the jobs for missing products don't have,
  // and force_stock_zero is false because this product is still in the feed.
  EXPECT_EQ(rows("SELECT payload FROM jobs"),
            Texts{R"({"force_stock_zero":false,"marketplace_id":1,"product_id":2,)"
                  R"("scope":"stock_only"})"});
  EXPECT_EQ(rows("SELECT product_id, status FROM product_changes ORDER BY id"),
            (Texts{"1|pending", "2|queued"}));
}

TEST_F(PriceStockPolicyTest, EachChangedProductIsQueuedOncePerMarketplace) {
  product(1, 0h);
  product(2, 0h);
  listed(1, 1);
  listed(1, 2);
  change(1, "price");
  change(1, "stock");
  change(2, "price_stock");  // product 2 is listed nowhere
  // This change was detected before the run and is already queued, so it adds nothing to the
  // counts below, but it does show up in the history.
  change(1, "price", -2h, "queued");
  exec("UPDATE product_changes SET queued_job_id = NULL WHERE id = 4");

  price_stock::PriceStockChangeSummary summary = enqueue("");
  EXPECT_EQ(summary.changed_products, 2u);
  EXPECT_EQ(summary.changed_variants, 3u);
  // Both jobs belong to product 1, one for each marketplace. Its two changes share them rather
  // than getting jobs of their own.
  EXPECT_EQ(summary.marketplace_jobs_queued, 2u);
  EXPECT_EQ(summary.message,
            "2 ürün / 3 varyantta fiyat-stok değişimi bulundu. 2 pazaryeri job'u kuyruğa alındı. "
            "Politika: fiyat ve stok.");
  const std::string now = clock_.text();
  // A change holds a single job id, so changes 1 and 2 both carry 2, the later of the product's
  // two jobs. Change 3 stays pending because no job was made for its product, and change 4 keeps
  // its NULL columns because only the run's pending changes are updated.
  EXPECT_EQ(rows("SELECT id, status, processed_at, queued_job_id, queued_job_status, "
                 "queued_job_updated_at FROM product_changes ORDER BY id"),
            (Texts{"1|queued|" + now + "|2|pending|" + now, "2|queued|" + now + "|2|pending|" + now,
                   "3|pending|NULL|NULL|NULL|NULL", "4|queued|NULL|NULL|NULL|NULL"}));
  // Every queued change of the product gets a history row, the earlier queued one too.
  EXPECT_EQ(rows("SELECT change_id, job_id, marketplace_id, event_type, status, message, "
                 "created_at FROM product_change_price_stock_history ORDER BY change_id"),
            (Texts{"1|2|NULL|auto_queued|pending|XML import sonrası fiyat/stok job'u otomatik "
                   "kuyruğa alındı.|" +
                       now,
                   "2|2|NULL|auto_queued|pending|XML import sonrası fiyat/stok job'u otomatik "
                   "kuyruğa alındı.|" +
                       now,
                   "4|2|NULL|auto_queued|pending|XML import sonrası fiyat/stok job'u otomatik "
                   "kuyruğa alındı.|" +
                       now}));

  // A run of the same changes while the jobs are pending queues nothing and marks nothing.
  change(1, "stock");
  // Both earlier jobs are still pending, so the new change finds its work already queued. Since no
  // job was added for it, change 5 must not be marked as queued.
  summary = enqueue("auto_price_stock");
  EXPECT_EQ(summary.marketplace_jobs_queued, 0u);
  EXPECT_EQ(row("SELECT status FROM product_changes WHERE id = 5"), "pending");
  EXPECT_EQ(row("SELECT COUNT(*) FROM jobs"), "2");
}

// Looking for a duplicate and inserting the job must be one atomic step. Otherwise two threads
// could both find no job and both insert one.
TEST_F(AfterImportPolicyTest, ConcurrentGuardedInsertsQueueOneJob) {
  product(1, 0h);
  // Every thread uses this same payload, job type and product, so all eight inserts are duplicates
  // of each other.
  const std::string payload = price_stock::sync_price_stock_payload(
      {1, 1}, false, "price_stock", price_stock::PayloadKeyOrder::Alphabetical);
  const auto insert_price_stock_job = [&] {
    return job_queue::insert_job_unless_queued(profile().db, job_queue::kSyncPriceStockJob,
                                               job_queue::kPriceStockPriority, payload, "product",
                                               1, clock_.text());
  };
  // Atomic because several threads may add to it at the same time; a plain int would be a data
  // race.
  std::atomic<int> inserted = 0;
  std::vector<std::thread> threads;
  for (int i = 0; i < 8; ++i) {
    threads.emplace_back([&] {
      if (insert_price_stock_job()) {
        ++inserted;
      }
    });
  }
  // Every thread must be joined before the count and the table are read, and destroying a
  // std::thread that is still joinable ends the process.
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(inserted, 1);
  EXPECT_EQ(row("SELECT COUNT(*) FROM jobs"), "1");
  exec("UPDATE jobs SET status = 'success'");
  EXPECT_TRUE(insert_price_stock_job()) << "only a pending or running job is a duplicate";
}

}  // namespace
}  // namespace kalvento::core::import
