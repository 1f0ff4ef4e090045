/*
 * Runs queued price and stock jobs and their batch checks one step() at a time against a fake
 * marketplace, then compares the stored rows, the bodies sent and the run messages. A test first
 * seeds the product, its readiness, a live account and the queued changes, then the job; a
 * follow-up job runs only once the test has moved the clock. Control takes one of two paths: an
 * answer without a batch ends the queued changes in the same step, while an answer naming a batch
 * leaves them queued and schedules a check job that ends them later. The remaining tests cover
 * what is sent, what is refused before sending, and what a failed attempt leaves behind.
 */
#include "core/price_stock/price_stock_job.h"

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>

#include "core/price_stock/job_payload.h"
#include "core/publication_state/batch_checks.h"
#include "core/shared/timestamps.h"
#include "support/job_queue_test.h"
#include "support/user_error_text.h"

namespace kalvento::core::price_stock {
namespace {

using kalvento::testing::FakeReply;
using kalvento::testing::kGenericShop;
using kalvento::testing::kTrendyol;
using kalvento::testing::user_error_text;
using nlohmann::json;
using publication_state::CheckMarketplaceBatchJobPayload;
using ::testing::HasSubstr;
using ::testing::StartsWith;
using Texts = std::vector<std::string>;

// The braces belong to the route handed to fake.route and are not fmt fields, so this text must
// not pass through fmt::format.
constexpr const char* kTrendyolBatchPath =
    "/integration/product/sellers/{supplierId}/products/batch-requests/{id}";

// The helpers only write or read rows and recorded requests; nothing runs until a test calls
// step().
class PriceStockJobTest : public kalvento::testing::JobQueueTest {
 protected:
  // Queues a job through the same payload_text that real payloads use and returns its id.
  // `attempt_count` is the number of attempts already spent: with 0 a failure puts the job back to
  // pending, with 2 the next failure is final.
  std::int64_t price_stock_job(std::int64_t product, std::int64_t marketplace,
                               bool force_stock_zero = false,
                               const std::string& scope = "price_stock",
                               std::int64_t attempt_count = 0) {
    return seed_job(
        "sync_price_stock",
        payload_text(SyncPriceStockJobPayload{product, marketplace, force_stock_zero, scope}), 70,
        "pending", std::nullopt, attempt_count);
  }

  // Queues a check of batch "B-1" without a snapshot, so the payload holds no values for the
  // publication to take. `check_count` is the number of the check about to run: a job seeded with
  // 9 announces 10/10 when it plans the next one.
  std::int64_t batch_check_job(std::int64_t product, std::int64_t marketplace,
                               const std::string& operation, std::int64_t check_count,
                               std::map<std::int64_t, std::string> sent_barcodes = {}) {
    return seed_job("check_marketplace_batch",
                    payload_text(CheckMarketplaceBatchJobPayload{product, marketplace, operation,
                                                                 "B-1", check_count, std::nullopt,
                                                                 std::move(sent_barcodes)}),
                    75);
  }

  // A queued price change of the product's variant whose old price was `old_price`.
  void queued_change(std::int64_t product, std::int64_t variant, double old_price,
                     const std::string& detected_at) {
    // The new price of 1 matches no seeded variant price, so a body that took its price from
    // new_value would stand out. The doubled braces are fmt escapes for the JSON ones.
    exec(fmt::format(R"(
      INSERT INTO product_changes (product_id, variant_id, change_type, old_value, new_value,
                                   detected_at, status)
        VALUES ({}, {}, 'price', '{{"sale_price":{}}}', '{{"sale_price":1}}', '{}', 'queued');)",
                     product, variant, old_price, detected_at));
  }

  // The JSON bodies the fake received on the path.
  std::vector<json> bodies(const std::string& path) const {
    std::vector<json> found;
    for (const auto& request : fake.requests()) {
      if (request.path == path) found.push_back(json::parse(request.body));
    }
    return found;
  }

  // The columns come back as one text joined by "|", with NULL spelled out, in the order of the
  // SELECT. A new column here changes every expected text that is compared with this result.
  std::string publication(std::int64_t product, std::int64_t marketplace) const {
    return row(fmt::format(R"(
      SELECT last_price_stock_status, last_price_stock_batch_id, last_price_stock_batch_status,
             marketplace_sale_price, marketplace_stock_quantity, marketplace_currency,
             marketplace_listing_status
      FROM product_marketplace_syncs WHERE product_id = {} AND marketplace_id = {})",
                           product, marketplace));
  }
};

// The shop's answer names no batch, so one step both stores the publication's values and completes
// the change.
TEST_F(PriceStockJobTest, AnAnswerWithoutBatchSucceedsAndEndsTheQueuedChanges) {
  const std::int64_t product = seed_product(2);
  const std::int64_t variant = first_variant(product);
  readiness(product, kGenericShop);
  live_account(kGenericShop);
  queued_change(product, variant, 90, "2024-03-01T09:00:00+00:00");
  const std::int64_t job = price_stock_job(product, kGenericShop);

  const auto run = step();
  ASSERT_EQ(run->job.status, "success") << run->message;
  EXPECT_THAT(run->message,
              StartsWith(fmt::format("Ürün #{} opencart fiyat/stok sync kuyruğunda işlendi. "
                                     "Canlı fiyat/stok HTTP isteği başarılı.",
                                     product)));
  const auto sent = bodies("/products/price-stock");
  ASSERT_EQ(sent.size(), 1u);
  // The whole variant object is compared, so an added or missing key fails the test as well as a
  // wrong value.
  EXPECT_EQ(sent[0]["product_id"], product);
  EXPECT_EQ(sent[0]["variants"][0], json({{"variant_id", variant},
                                          {"sku", fmt::format("SKU-{}-0", product)},
                                          {"barcode", fmt::format("869{}0", product)},
                                          {"sale_price", 100.0},
                                          {"currency", "TRY"},
                                          {"stock_quantity", 5}}));
  // The stock is the sum over both variants, 5 + 6 = 11, while the price is a single variant's
  // 100.0 and not the 101.0 of the second.
  EXPECT_EQ(publication(product, kGenericShop), "success|NULL|NULL|100.0|11|TRY|on_sale");
  // Completing a change also writes a marketplace_result into its new_value, next to the price
  // that was there.
  EXPECT_EQ(row("SELECT status, queued_job_id, queued_job_status, "
                "json_extract(new_value, '$.marketplace_result') FROM product_changes"),
            fmt::format("completed|{}|completed|{{\"message\":\"Fiyat/stok değişimi pazaryerine "
                        "gönderildi.\",\"status\":\"completed\"}}",
                        job));
  EXPECT_EQ(row("SELECT job_id, marketplace_id, event_type, status, batch_id "
                "FROM product_change_price_stock_history"),
            fmt::format("{}|{}|submitted|success|NULL", job, kGenericShop));
}

// Follows one change through two jobs: job 1 submits and gets a batch id, job 2 asks for the
// batch's result. The ids are literal because the database starts without jobs.
TEST_F(PriceStockJobTest, ABatchIsCheckedThirtySecondsLaterAndItsOutcomeEndsTheChanges) {
  const std::int64_t product = seed_product();
  readiness(product, kTrendyol);
  live_account(kTrendyol);
  queued_change(product, first_variant(product), 90, "2024-03-01T09:00:00+00:00");
  price_stock_job(product, kTrendyol);

  ASSERT_EQ(step()->job.status, "success");
  // The values wait for the batch's success before the publication takes them.
  EXPECT_EQ(publication(product, kTrendyol),
            "pending|fake-price-batch-1|submitted|NULL|NULL|NULL|NULL");
  EXPECT_EQ(row("SELECT status FROM product_changes"), "queued");
  // The clock stands at test_epoch() until the test advances it, so the due time can be computed
  // exactly.
  const std::string due =
      shared::rfc3339_utc(kalvento::testing::test_epoch() + std::chrono::seconds(30));
  // The payload is compared as text, so the order of its keys counts too. It has to carry the
  // snapshot and the sent barcodes, because the check stores the values that were sent and matches
  // the batch's items to variants by barcode.
  EXPECT_EQ(
      row("SELECT job_type, priority, payload, next_run_at FROM jobs WHERE id = 2"),
      fmt::format("check_marketplace_batch|75|{{\"product_id\":{},\"marketplace_id\":1,"
                  "\"operation\":\"sync_price_stock\",\"batch_request_id\":"
                  "\"fake-price-batch-1\",\"check_count\":1,\"snapshot\":{{\"sale_price\":100.0,"
                  "\"stock_quantity\":5,\"currency\":\"TRY\",\"listing_status\":\"on_sale\"}},"
                  "\"sent_barcodes\":[{{\"variant_id\":{},\"barcode\":\"869{}0\"}}]}}|{}",
                  product, first_variant(product), product, due));
  // The check job exists but is not due for another 30 seconds, so the queue has nothing to run.
  EXPECT_FALSE(step().has_value());

  clock.advance(std::chrono::seconds(30));
  const auto check = step();
  ASSERT_EQ(check->job.status, "success") << check->message;
  EXPECT_THAT(check->message,
              StartsWith("Batch fake-price-batch-1 tamamlandı: status=COMPLETED message="));
  // Only now do price, stock, currency and listing status move from the payload's snapshot into
  // the publication.
  EXPECT_EQ(publication(product, kTrendyol),
            "success|fake-price-batch-1|COMPLETED|100.0|5|TRY|on_sale");
  // The change now points to job 2, the check that ended it, and no longer to the job that
  // submitted it.
  EXPECT_EQ(row("SELECT status, queued_job_id FROM product_changes"), "completed|2");
  EXPECT_EQ(rows("SELECT job_id, event_type, status, batch_status "
                 "FROM product_change_price_stock_history ORDER BY id"),
            (Texts{"1|submitted|pending|submitted", "2|batch_result|success|COMPLETED"}));
}

// Starts at check 9 so that two steps cover both sides of the limit: the ninth still plans another
// check, the tenth gives up.
TEST_F(PriceStockJobTest, ABatchStillOpenAtTheTenthCheckFails) {
  const std::int64_t product = seed_product();
  live_account(kTrendyol);
  queued_change(product, first_variant(product), 90, "2024-03-01T09:00:00+00:00");
  // The submission that the batch took the change into.
  exec(
      "INSERT INTO product_change_price_stock_history (change_id, product_id, variant_id, job_id,"
      " marketplace_id, event_type, status, batch_id, batch_status, created_at)"
      " SELECT id, product_id, variant_id, NULL, 1, 'submitted', 'pending', 'B-1', 'submitted',"
      " 't' FROM product_changes");
  fake.route({"GET", kTrendyolBatchPath},
             FakeReply{200, R"({"batchRequestId":"B-1","status":"IN_PROGRESS"})"});
  // "B-0" is unlike the barcode seed_product gives the variant, so finding it in the next job
  // shows that it was carried over from this payload and not read from the product again.
  batch_check_job(product, kTrendyol, "sync_price_stock", 9, {{first_variant(product), "B-0"}});

  const auto ninth = step();
  // The next check still knows what each variant went under.
  EXPECT_EQ(row("SELECT json_extract(payload, '$.sent_barcodes') FROM jobs WHERE status = "
                "'pending'"),
            fmt::format(R"([{{"variant_id":{},"barcode":"B-0"}}])", first_variant(product)));
  EXPECT_EQ(ninth->message,
            "Batch B-1 henüz tamamlanmadı: işleniyor — batchRequestId=B-1; status=IN_PROGRESS; "
            "Kalem sonucu: durum=IN_PROGRESS. Tekrar kontrol planlandı (10/10).");
  EXPECT_EQ(publication(product, kTrendyol), "pending|B-1|IN_PROGRESS|NULL|NULL|NULL|NULL");
  EXPECT_EQ(row("SELECT status FROM product_changes"), "queued");

  clock.advance(std::chrono::seconds(30));
  const auto tenth = step();
  // The job itself succeeds, since it did its work of checking; the failure is recorded on the
  // publication and on the change.
  EXPECT_EQ(tenth->job.status, "success");
  EXPECT_EQ(tenth->message,
            "Batch B-1 maksimum kontrol sayısına ulaştı: status=IN_PROGRESS "
            "message=batchRequestId=B-1; status=IN_PROGRESS; Kalem sonucu: durum=IN_PROGRESS");
  // The publication fails, yet its batch status keeps the marketplace's last word, IN_PROGRESS.
  EXPECT_EQ(publication(product, kTrendyol), "failed|B-1|IN_PROGRESS|NULL|NULL|NULL|NULL");
  EXPECT_EQ(row("SELECT status FROM product_changes"), "failed");
  // An hour is far more than the 30 seconds between checks, so an eleventh check would have come
  // due by now.
  clock.advance(std::chrono::hours(1));
  EXPECT_FALSE(step().has_value());
}

// An open batch is read in Turkish where the marketplace's status is a known word; any other
// word is shown as the marketplace wrote it.
TEST_F(PriceStockJobTest, AnOpenBatchReadsItsKnownStatusInTurkish) {
  // `reading` is the text expected before the batch details. It includes its own dash, so an
  // unknown status leaves an empty text and no stray separator. "Processing" shows that the known
  // words are not limited to upper case.
  const struct {
    const char* status;
    const char* reading;
  } cases[] = {
      {"IN_PROGRESS", "işleniyor — "},
      {"Processing", "işleniyor — "},
      {"CREATED", "oluşturuldu — "},
      {"WAITING_FOR_APPROVAL", ""},
  };
  const std::int64_t product = seed_product();
  live_account(kTrendyol);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.status);
    fake.route(
        {"GET", kTrendyolBatchPath},
        FakeReply{200, fmt::format(R"({{"batchRequestId":"B-1","status":"{}"}})", c.status)});
    // Each open batch leaves a pending follow-up check. Clearing the table leaves the job seeded
    // for this round as the only one.
    exec("DELETE FROM jobs");
    batch_check_job(product, kTrendyol, "sync_price_stock", 1);
    const auto check = step();
    ASSERT_TRUE(check.has_value());
    // The status is used twice, hence the numbered fields: {0} is the Turkish reading, {1} the raw
    // word, which stays visible even when a reading exists.
    EXPECT_EQ(check->message,
              fmt::format("Batch B-1 henüz tamamlanmadı: {0}batchRequestId=B-1; status={1}; "
                          "Kalem sonucu: durum={1}. Tekrar kontrol planlandı (2/10).",
                          c.reading, c.status));
  }
}

// Where results cannot be asked for, the batch counts as a success at once, with no further
// checks, and "unsupported" is kept as its status. The operation is "publish_product", so the
// outcome goes to the last_publish columns instead of the price and stock ones.
TEST_F(PriceStockJobTest, AMarketplaceWithoutBatchQueryAnswersTheBatchSucceeded) {
  const std::int64_t product = seed_product();
  live_account(kGenericShop);
  batch_check_job(product, kGenericShop, "publish_product", 1);
  const auto run = step();
  EXPECT_EQ(run->message,
            "Batch B-1 tamamlandı: status=unsupported message=Bu pazaryeri için batch sonuç "
            "sorgulama desteklenmiyor.");
  EXPECT_EQ(row("SELECT last_publish_status, last_publish_message, last_publish_batch_status "
                "FROM product_marketplace_syncs"),
            "success|Bu pazaryeri için batch sonuç sorgulama desteklenmiyor.|unsupported");
}

// The first variant is stored at 100 and has two queued changes with old prices 140 and 150. The
// later detected_at wins, so 150 is sent. The second variant has no queued change and goes out
// with its own price of 101.
TEST_F(PriceStockJobTest, StockOnlyKeepsThePriceBeforeTheNewestQueuedPriceChange) {
  const std::int64_t product = seed_product(2);
  const std::int64_t first = first_variant(product);
  readiness(product, kGenericShop);
  live_account(kGenericShop);
  queued_change(product, first, 140, "2024-03-01T08:00:00+00:00");
  queued_change(product, first, 150, "2024-03-01T09:00:00+00:00");
  price_stock_job(product, kGenericShop, false, "stock_only");

  ASSERT_EQ(step()->job.status, "success");
  const auto sent = bodies("/products/price-stock");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0]["variants"][0]["sale_price"], 150.0);
  EXPECT_EQ(sent[0]["variants"][1]["sale_price"], 101.0);
  EXPECT_EQ(sent[0]["variants"][1]["stock_quantity"], 6);
}

// No readiness is seeded before the first job, and it still succeeds: withdrawing stock must work
// for a product that is not ready to be sold.
TEST_F(PriceStockJobTest, ForcedZeroStockSendsPassiveVariantsWithoutAskingReadiness) {
  const std::int64_t product = seed_product();
  exec("UPDATE product_variants SET status = 'passive'");
  live_account(kGenericShop);
  price_stock_job(product, kGenericShop, true, "stock_only");

  const auto run = step();
  ASSERT_EQ(run->job.status, "success") << run->message;
  const auto sent = bodies("/products/price-stock");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0]["variants"][0]["stock_quantity"], 0);
  // A total stock of 0 turns the listing status to not_on_sale, while the price sent along is
  // still stored.
  EXPECT_EQ(publication(product, kGenericShop), "success|NULL|NULL|100.0|0|TRY|not_on_sale");

  // Without the forced zero, passive variants are not sent at all.
  readiness(product, kGenericShop);
  // The readiness seeded just above matters here: with it in place, the lack of an active variant
  // is what stops the job.
  price_stock_job(product, kGenericShop);
  EXPECT_EQ(step()->message, "Fiyat/stok sync için aktif varyant bulunamadı.");
}

// Only the second of two variants is broken. The first could be sent, so the empty request list at
// the end shows that every variant is checked before anything goes out.
TEST_F(PriceStockJobTest, AVariantThatCannotBeSentFailsTheWholeJobBeforeSending) {
  const struct {
    const char* change;
    const char* error;
  } cases[] = {
      {"sku = '  '", "SKU eksik."},
      {"barcode = NULL", "Barkod eksik."},
      {"sale_price = 0", "Satış fiyatı geçersiz."},
      {"sale_price = NULL", "Satış fiyatı geçersiz."},
  };
  live_account(kGenericShop);
  for (const auto& c : cases) {
    // A new product for each case keeps the fault of one round out of the next.
    const std::int64_t product = seed_product(2);
    readiness(product, kGenericShop);
    exec(fmt::format("UPDATE product_variants SET {} WHERE id = {}", c.change,
                     first_variant(product) + 1));
    price_stock_job(product, kGenericShop);
    EXPECT_EQ(step()->message, c.error) << c.change;
  }
  EXPECT_TRUE(fake.requests().empty());
}

// Readiness and a live account are in place, so is_managed = 0 is the only thing that stops the
// job. The forced zero skips the readiness question but not this one.
TEST_F(PriceStockJobTest, AnUnmanagedPublicationGetsNothingNotEvenAForcedZeroStock) {
  const std::int64_t product = seed_product();
  readiness(product, kGenericShop);
  live_account(kGenericShop);
  exec(fmt::format(R"(
    INSERT INTO product_marketplace_syncs (product_id, marketplace_id, marketplace_code, is_managed,
                                           created_at, updated_at)
      VALUES ({}, {}, 'opencart', 0, 't', 't');)",
                   product, kGenericShop));
  for (const bool force : {false, true}) {
    price_stock_job(product, kGenericShop, force, force ? "stock_only" : "price_stock");
    EXPECT_EQ(step()->message,
              "Bu pazaryeri yayını yönetim dışı. Fiyat/stok güncellemesi için önce tekrar "
              "yönetime alın.");
  }
  EXPECT_TRUE(fake.requests().empty());
}

// A job gets three attempts. The publication shows a failure from the first one on, but the
// changes stay queued while a retry can still deliver them.
TEST_F(PriceStockJobTest, TheLastFailedAttemptFailsTheQueuedChangesEarlierOnesDoNot) {
  const std::int64_t product = seed_product();
  readiness(product, kGenericShop);
  live_account(kGenericShop);
  queued_change(product, first_variant(product), 90, "2024-03-01T09:00:00+00:00");
  fake.route({"POST", "/products/price-stock"}, FakeReply{500, R"({"message":"Sunucu hatası"})"});

  const std::int64_t early = price_stock_job(product, kGenericShop, false, "price_stock", 0);
  const auto first = step();
  EXPECT_EQ(first->job.status, "pending");
  // The comparison is made in SQL and reads as 1 when the stored message equals the run's message.
  EXPECT_EQ(row("SELECT last_price_stock_status, last_price_stock_message = '" + first->message +
                "' FROM product_marketplace_syncs"),
            "failed|1");
  EXPECT_EQ(row("SELECT status FROM product_changes"), "queued");
  // The first job is pending again for its retry; removing it leaves the queue to the job that
  // stands at its last attempt.
  exec(fmt::format("DELETE FROM jobs WHERE id = {}", early));

  const std::int64_t last = price_stock_job(product, kGenericShop, false, "price_stock", 2);
  const auto final_run = step();
  EXPECT_EQ(final_run->job.status, "failed");
  EXPECT_EQ(row("SELECT status, queued_job_id, queued_job_message = '" + final_run->message +
                "' FROM product_changes"),
            fmt::format("failed|{}|1", last));
  // The row belongs to the last job and has the event type "failed", not "submitted"; no batch was
  // ever opened, so batch_id is NULL.
  EXPECT_EQ(row("SELECT job_id, event_type, status, batch_id FROM "
                "product_change_price_stock_history"),
            fmt::format("{}|failed|failed|NULL", last));
}

// Without a marketplace id there is no publication to mark as failed, so the reason goes to
// app_logs as a warning. A job with no payload at all gets a message of its own.
TEST_F(PriceStockJobTest, APayloadThatDoesNotReadFailsAndLeavesANote) {
  const std::int64_t id = seed_job("sync_price_stock", R"({"product_id":1})");
  const auto run = step();
  EXPECT_EQ(run->message, "missing field `marketplace_id`");
  EXPECT_EQ(row("SELECT level, context FROM app_logs WHERE message = 'Job #" + std::to_string(id) +
                " sync failure status kaydedilemedi'"),
            "warn|missing field `marketplace_id`");
  seed_job("sync_price_stock", std::nullopt);
  EXPECT_EQ(step()->message, "Fiyat/stok job payload bulunamadi.");
}

}  // namespace
}  // namespace kalvento::core::price_stock
