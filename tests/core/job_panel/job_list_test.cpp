/*
 * Covers how jobs are read for the panel and put back in the queue: the names and marketplace
 * outcomes added to a job, the order and size of the list, the retry of a failed job, the query
 * plan of the due-job pick and the reading of payloads. Tests seed rows straight into the queue
 * and compare what get_job, list_jobs or retry_failed_job make of them. Seeding order matters,
 * since a later job can take over the outcome of an earlier one and ids settle ties in the list.
 */
#include "core/job_panel/job_list.h"

#include <SQLiteCpp/Statement.h>
#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>

#include "core/jobs/job_reads.h"
#include "core/price_stock/job_payload.h"
#include "core/publishing/publish_payload.h"
#include "support/job_queue_test.h"
#include "support/user_error_text.h"

namespace kalvento::core::job_panel {
namespace {

using jobs::get_job;
using jobs::JobDto;
using jobs::kPickDueJobSql;
using jobs::read_job_payload;
using price_stock::SyncPriceStockJobPayload;
using publishing::PublishProductJobPayload;

using kalvento::testing::error_text;
using kalvento::testing::kTrendyol;
using kalvento::testing::user_error_text;
using ::testing::ElementsAre;
using Texts = std::vector<std::string>;

class JobListTest : public kalvento::testing::JobQueueTest {
 protected:
  database::PoolHandle db() const { return profile().db; }
};

TEST_F(JobListTest, JobsNameTheTargetsOfTheirPayloadNotOfTheirRelatedEntity) {
  const std::int64_t product = insert_product("Kırmızı Kazak");
  const std::int64_t with_names = seed_job(
      "sync_price_stock",
      fmt::format(R"({{"force_stock_zero":false,"marketplace_id":1,"product_id":{}}})", product));
  // No product has id 999, so the product name is missing while marketplace 2 still gets its name:
  // the targets are looked up independently.
  const std::int64_t gone = seed_job("publish_product", R"({"product_id":999,"marketplace_id":2})");
  const std::int64_t feed = seed_job("import_xml", R"({"source_id":1})");
  const std::int64_t none = seed_job("import_orders", std::nullopt);
  // Unquoted keys are not valid JSON. Such a job must still be readable, just without names.
  const std::int64_t broken = seed_job("publish_product", "{product_id: 1");

  EXPECT_EQ(get_job(db(), with_names).product_name, "Kırmızı Kazak");
  EXPECT_EQ(get_job(db(), with_names).marketplace_name, "Trendyol");
  EXPECT_EQ(get_job(db(), gone).product_name, std::nullopt);
  EXPECT_EQ(get_job(db(), gone).marketplace_name, "Pazarama");
  EXPECT_EQ(get_job(db(), feed).xml_source_name, "Besleme");
  const JobDto bare = get_job(db(), none);
  EXPECT_EQ(bare.product_name, std::nullopt);
  EXPECT_EQ(bare.marketplace_name, std::nullopt);
  EXPECT_EQ(bare.xml_source_name, std::nullopt);
  EXPECT_EQ(get_job(db(), broken).product_name, std::nullopt);
  // The jobs with a missing or broken payload are listed too, so one bad row cannot hide the
  // others.
  EXPECT_EQ(list_jobs(profile()).size(), 5u);
  EXPECT_EQ(error_text([&] { get_job(db(), 12345); }),
            "no rows returned by a query that expected to return at least one row");
}

TEST_F(JobListTest, AProfileOnAMainCatalogListsTheProductNamesOfThatCatalog) {
  const std::int64_t product = insert_product("Kırmızı Kazak");
  // The product is inserted before this switch and the job is queued after it, so the name has to
  // be found in the main catalog.
  run_main_catalog_profile();
  ok("enqueue_close_marketplace_product_sale",
     {{"productId", product}, {"marketplaceId", kTrendyol}});

  const nlohmann::ordered_json jobs = ok("list_jobs", nlohmann::json::object());
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0]["product_name"], "Kırmızı Kazak");
  EXPECT_EQ(jobs[0]["marketplace_name"], "Trendyol");
}

TEST_F(JobListTest, TheJobRecordKeepsItsFieldsInOrder) {
  const std::int64_t id = seed_job("import_xml", R"({"source_id":1})", 50);
  // Kept as ordered_json because plain json would sort the keys by name and hide a change of
  // order.
  const nlohmann::ordered_json dto = get_job(db(), id);
  Texts keys;
  for (const auto& item : dto.items()) keys.push_back(item.key());
  // ElementsAre also fixes the number of fields, so a new field in the record fails here until it
  // is added in its place.
  EXPECT_THAT(keys,
              ElementsAre("id", "job_type", "status", "priority", "payload", "related_entity_type",
                          "related_entity_id", "attempt_count", "max_attempts", "next_run_at",
                          "locked_at", "locked_by", "error_message", "product_name",
                          "marketplace_name", "xml_source_name", "created_at", "updated_at",
                          "publication_status", "publication_batch_status", "publication_message"));
  // The payload is passed on as text, not as a nested object.
  EXPECT_EQ(dto["payload"], R"({"source_id":1})");
  EXPECT_EQ(dto["max_attempts"], 3);
}

TEST_F(JobListTest, AListedJobShowsWhatTheMarketplaceMadeOfItsProductWhileNewestOfItsOperation) {
  // One row holds the latest outcome of both operations for product 5 on marketplace 1: a refused
  // publish in batch B-2 and a successful price and stock send. Each job below may show just the
  // part that is still its own.
  exec(R"(
    INSERT INTO product_marketplace_syncs (
      product_id, marketplace_id, marketplace_code, last_publish_status, last_publish_message,
      last_publish_batch_id, last_publish_batch_status, last_price_stock_status,
      last_price_stock_message, created_at, updated_at)
    VALUES (5, 1, 'trendyol', 'failed', 'Kalem sonucu: barkod=869, hata=Marka geçersiz', 'B-2',
            'COMPLETED', 'success', 'Fiyat alındı', 't', 't'))");
  const auto publish = R"({"product_id":5,"marketplace_id":1})";
  const auto check = [](const char* operation, const char* batch) {
    return fmt::format(
        R"({{"product_id":5,"marketplace_id":1,"operation":"{}","batch_request_id":"{}",)"
        R"("check_count":1}})",
        operation, batch);
  };
  const std::int64_t older_publish = seed_job("publish_product", publish, 60, "success");
  const std::int64_t publish_job = seed_job("publish_product", publish, 60, "success");
  const std::int64_t older_check =
      seed_job("check_marketplace_batch", check("publish_product", "B-1"), 75, "success");
  const std::int64_t batch_check =
      seed_job("check_marketplace_batch", check("publish_product", "B-2"), 75, "success");
  const std::int64_t price_stock =
      seed_job("sync_price_stock", R"({"product_id":5,"marketplace_id":1,"scope":"price_stock"})",
               70, "success");
  const std::int64_t other_batch =
      seed_job("check_marketplace_batch", check("sync_price_stock", "S-9"), 75, "success");
  const std::int64_t failed =
      seed_job("publish_product", R"({"product_id":6,"marketplace_id":1})", 60, "failed");

  const auto outcomes = [&] {
    // A dash stands for an absent value. A job missing from the list would give an empty string
    // through the map's operator, which differs from "-\|-\|-" and so fails the check.
    std::map<std::int64_t, std::string> found;
    for (const JobDto& job : list_jobs(profile())) {
      found[job.id] = fmt::format("{}|{}|{}", job.publication_status.value_or("-"),
                                  job.publication_batch_status.value_or("-"),
                                  job.publication_message.value_or("-"));
    }
    return found;
  };
  const std::string refused = "failed|COMPLETED|Kalem sonucu: barkod=869, hata=Marka geçersiz";
  auto found = outcomes();
  EXPECT_EQ(found[publish_job], refused);
  EXPECT_EQ(found[batch_check], "-|-|-") << "the send it checked shows the one refusal";
  // A price and stock send takes its own status and message, and the publish batch status must not
  // leak into it.
  EXPECT_EQ(found[price_stock], "success|-|Fiyat alındı");
  EXPECT_EQ(found[older_publish], "-|-|-") << "a newer send wrote over its outcome";
  EXPECT_EQ(found[older_check], "-|-|-");
  EXPECT_EQ(found[other_batch], "-|-|-") << "the publication holds another batch";
  // This job is for product 6, which has no outcome row.
  EXPECT_EQ(found[failed], "-|-|-");

  // A newer send waiting in the queue takes the outcome from the older one.
  seed_job("publish_product", publish, 60, "pending");
  EXPECT_EQ(outcomes()[publish_job], "-|-|-");

  // Without its send listed (the queue was cleared of it), the check shows the refusal.
  exec(fmt::format("DELETE FROM jobs WHERE job_type = 'publish_product'"));
  EXPECT_EQ(outcomes()[batch_check], refused);
}

TEST_F(JobListTest, TheListHoldsTheHundredNewestTiesByTheHigherId) {
  for (int i = 0; i < 103; ++i) {
    // Ids run from 1, so the job of step i has id i + 1: even steps give odd ids at 09:10, odd
    // steps give even ids at 09:20.
    seed_job("import_xml", std::nullopt, 50, "pending", std::nullopt, 0,
             fmt::format("2024-03-01T09:{:02}:00+00:00", i % 2 == 0 ? 10 : 20));
  }
  const std::vector<JobDto> jobs = list_jobs(profile());
  ASSERT_EQ(jobs.size(), 100u);
  // 51 jobs at 09:20 (the odd ones) come first, highest id first, then the newest of 09:10.
  EXPECT_EQ(jobs[0].id, 102);
  EXPECT_EQ(jobs[50].id, 2);
  // The 51 later jobs leave 49 places for the 52 earlier ones. Counting down by two from 103, the
  // last that fits is 103 - 2 * 48 = 7, and jobs 5, 3 and 1 drop out.
  EXPECT_EQ(jobs[51].id, 103);
  EXPECT_EQ(jobs[99].id, 7);
}

TEST_F(JobListTest, OnlyAFailedJobIsRetriedWithItsAttemptsAnewAndDueNow) {
  for (const char* status : {"pending", "running", "success"}) {
    const std::int64_t id =
        seed_job("sync_price_stock", std::nullopt, 70, status, "2024-01-01T00:00:00+00:00", 2);
    // The state is taken before the call, to show that a refused retry changes nothing in the row.
    const std::string before = job_state(id);
    EXPECT_EQ(user_error_text([&] { retry_failed_job(db(), id); }),
              "Yalnızca hatalı job kayıtları tekrar denenebilir.")
        << status;
    EXPECT_EQ(job_state(id), before);
  }
  EXPECT_EQ(user_error_text([&] { retry_failed_job(db(), 999); }), "Job bulunamadı.");

  const std::int64_t failed =
      seed_job("sync_price_stock", std::nullopt, 70, "failed", std::nullopt, 3);
  // Fills the error and lock fields and empties the due time, so each reset checked below is a
  // real change.
  exec(
      fmt::format("UPDATE jobs SET error_message = 'Hata', locked_at = 'x', locked_by = 'y', "
                  "next_run_at = NULL WHERE id = {}",
                  failed));
  // Moves the clock away from the seeding time. Without it, a due or update time left over from
  // the seeding could pass for the time of the retry.
  clock.advance(std::chrono::minutes(5));
  const JobDto job = retry_failed_job(db(), failed);
  EXPECT_EQ(job.status, "pending");
  EXPECT_EQ(job.attempt_count, 0);
  EXPECT_EQ(job.next_run_at, clock.text());
  EXPECT_EQ(job.updated_at, clock.text());
  EXPECT_EQ(job.error_message, std::nullopt);
  EXPECT_EQ(job.locked_at, std::nullopt);
  EXPECT_EQ(job.locked_by, std::nullopt);
  EXPECT_EQ(
      row("SELECT level, source, message, context FROM app_logs"),
      fmt::format("info|job_runner|Job #{} manuel tekrar deneme için kuyruğa alındı|NULL", failed));
}

TEST_F(JobListTest, ThePickReadsTheDueJobsInTheOrderOfTheirIndex) {
  std::vector<std::string> plan;
  {
    database::PooledConnection connection = db()->acquire();
    // The production query text itself is explained, so a change to it is checked here without a
    // copy to keep in step.
    SQLite::Statement explain(*connection, std::string("EXPLAIN QUERY PLAN ") + kPickDueJobSql);
    explain.bind(1, clock.text());
    while (explain.executeStep()) plan.push_back(explain.getColumn(3).getString());
  }
  // Column 3 of the plan is its readable detail. A single step means the index already yields the
  // rows in order; a sort would add a second step for a temporary B-tree.
  EXPECT_THAT(plan, ElementsAre("SEARCH jobs USING INDEX idx_jobs_status_priority_created "
                                "(status=?)"));
}

TEST_F(JobListTest, PayloadsReadInAnyKeyOrderWithTheirDefaults) {
  JobDto job;
  // Leaves out scope, and the second payload leaves out force_stock_zero, so each default is seen
  // once.
  job.payload = R"({"force_stock_zero":true,"marketplace_id":2,"product_id":7})";
  auto payload = read_job_payload<SyncPriceStockJobPayload>(job, "yok");
  EXPECT_EQ(payload.product_id, 7);
  EXPECT_EQ(payload.marketplace_id, 2);
  EXPECT_TRUE(payload.force_stock_zero);
  EXPECT_EQ(payload.scope, "price_stock");
  job.payload = R"({"scope":"stock_only","product_id":7,"marketplace_id":2})";
  payload = read_job_payload<SyncPriceStockJobPayload>(job, "yok");
  EXPECT_FALSE(payload.force_stock_zero);
  EXPECT_EQ(payload.scope, "stock_only");
  // Writing uses a fixed key order and spells out the defaults, whatever order the payload was
  // read in.
  EXPECT_EQ(payload_text(payload),
            R"({"product_id":7,"marketplace_id":2,"force_stock_zero":false,"scope":"stock_only"})");

  // The second argument of read_job_payload is the error for a job without a payload, hence "yok"
  // in the first case. In "{nope" the n could begin null, so parsing fails at the o in column 3. A
  // number in quotes is not converted, and valid JSON that is no object is refused as well.
  const struct {
    std::optional<std::string> payload;
    std::string error;
  } failures[] = {
      {std::nullopt, "yok"},
      {"{nope", "parse error at line 1, column 3"},
      {R"({"product_id":7})", "missing field `marketplace_id`"},
      {R"({"product_id":"7","marketplace_id":2})",
       "invalid type: string for field `product_id`, expected an integer"},
      {"[1]", "invalid type: array, expected a payload object"},
  };
  for (const auto& failure : failures) {
    job.payload = failure.payload;
    EXPECT_THAT(user_error_text([&] { read_job_payload<PublishProductJobPayload>(job, "yok"); }),
                ::testing::StartsWith(failure.error))
        << failure.payload.value_or("none");
  }
}

}  // namespace
}  // namespace kalvento::core::job_panel
