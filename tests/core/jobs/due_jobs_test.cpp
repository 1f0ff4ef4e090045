/*
 * Checks run_due_jobs and the queueing of feed checks that goes with it, against a test database
 * and a clock that these tests leave standing still. The fixture registers a "test_due" handler
 * whose outcome is written in the payload, so a seeded job decides itself whether it succeeds or
 * fails. A run first turns due feed sources into import_xml jobs and then works through the queue,
 * which is why the result message counts both the jobs run and the checks planned. The last test
 * calls the queueing step alone, to see which sources it picks.
 */
#include "core/jobs/due_jobs.h"

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/shared/timestamps.h"
#include "platform/user_error.h"
#include "support/job_queue_test.h"

namespace kalvento::core::jobs {
namespace {

using Texts = std::vector<std::string>;

// Starts with "|" because rows() joins the columns of a row with it; this is the error_message
// column at the end of each expected job row.
constexpr const char* kNoMappings = "|Import icin once alan eslestirmesi yapilmalidir.";

class DueJobsTest : public kalvento::testing::JobQueueTest {
 protected:
  // A payload of "hata:X" makes the job fail with X as its error; other text is returned as the
  // success message. The prefix is five bytes long, hence substr(5).
  DueJobsTest() {
    register_job_handler("test_due", {[](const JobContext&, const JobDto& job) -> std::string {
                           const std::string text = job.payload.value_or("");
                           if (text.starts_with("hata:")) throw UserError(text.substr(5));
                           return text;
                         }});
  }

  JobBatchRunResult run(std::optional<std::int64_t> limit) {
    const ProfileScope scope = profile();
    return run_due_jobs({scope, keyring()}, limit);
  }

  // A feed source with price and stock checks on, its interval and last check as given.
  void source(int id, std::int64_t interval, const std::string& last_checked,
              const std::string& type = "url", int active = 1, int enabled = 1) {
    // last_checked goes into the SQL unquoted, so a caller passes either NULL or a literal with
    // its own quotes, as minutes_ago() gives. The supplier row is shared, and ON CONFLICT lets
    // repeated calls pass over it.
    exec(fmt::format(R"(
      INSERT INTO suppliers (id, name, created_at, updated_at) VALUES (1, 'T', 't', 't')
        ON CONFLICT DO NOTHING;
      INSERT INTO xml_sources (id, supplier_id, name, source_type, is_active,
                               price_stock_check_enabled, price_stock_check_interval_minutes,
                               last_price_stock_checked_at, created_at, updated_at)
        VALUES ({}, 1, 'Kaynak {}', '{}', {}, {}, {}, {}, 't', 't');)",
                     id, id, type, active, enabled, interval, last_checked));
  }

  std::string minutes_ago(int minutes) const {
    return fmt::format("'{}'", shared::rfc3339_utc(kalvento::testing::test_epoch() -
                                                   std::chrono::minutes(minutes)));
  }
};

// A limit outside 1 to 25 is moved to the nearer end: 0 and -3 run one job, 100 runs 25. The cases
// use up 5 + 1 + 1 + 7 + 25 = 39 of the 40 seeded jobs, so the order and the seed count matter to
// the checks after the loop.
TEST_F(DueJobsTest, TheRunLimitIsFiveByDefaultAndOneToTwentyFive) {
  for (int i = 0; i < 40; ++i) seed_job("test_due", "tamam");
  const struct {
    std::optional<std::int64_t> limit;
    std::int64_t runs;
  } cases[] = {{std::nullopt, 5}, {0, 1}, {-3, 1}, {7, 7}, {100, 25}};
  for (const auto& c : cases) {
    const JobBatchRunResult result = run(c.limit);
    EXPECT_EQ(result.processed_count, c.runs);
    EXPECT_EQ(result.runs.size(), static_cast<std::size_t>(c.runs));
    EXPECT_FALSE(result.stopped_early);
    EXPECT_EQ(result.message,
              fmt::format("{} job calistirildi. 0 XML kontrol job'u planlandı.", c.runs));
  }
  // The one job left over: fewer jobs than the limit is a normal end, not an early stop.
  EXPECT_EQ(run(std::nullopt).processed_count, 1);
  const JobBatchRunResult empty = run(std::nullopt);
  EXPECT_EQ(empty.processed_count, 0);
  EXPECT_FALSE(empty.stopped_early);
  EXPECT_EQ(empty.message, "Bekleyen job yok.");
  EXPECT_EQ(
      nlohmann::ordered_json(empty).dump(),
      R"({"processed_count":0,"stopped_early":false,"message":"Bekleyen job yok.","runs":[]})");
}

// The first job has "Rate limit" in its text but succeeds, and the second fails on another error,
// so the batch goes on after both. The third does both and ends it; it still counts as processed,
// giving 3, while job 4 is left untouched.
TEST_F(DueJobsTest, OnlyAFailedRunOnARateLimitTextStopsTheBatch) {
  seed_job("test_due", "Rate limit kotası yeterli");
  seed_job("test_due", "hata:Barkod 4291 hatalı");
  seed_job("test_due", "hata:HTTP 429 Too Many Requests");
  seed_job("test_due", "sonraki");
  const JobBatchRunResult result = run(10);
  EXPECT_TRUE(result.stopped_early);
  EXPECT_EQ(result.processed_count, 3);
  EXPECT_EQ(result.runs.back().message, "HTTP 429 Too Many Requests");
  EXPECT_EQ(result.message,
            "3 job calistirildi. 0 XML kontrol job'u planlandı. Rate limit algilandi, batch erken "
            "durduruldu.");
  EXPECT_EQ(row("SELECT status FROM jobs WHERE id = 4"), "pending");
}

TEST_F(DueJobsTest, FeedChecksAreQueuedOncePerIntervalOfAtLeastFifteenMinutes) {
  source(1, 5, minutes_ago(10));     // within the 15-minute floor
  source(2, 5, minutes_ago(20));     // past it
  source(3, 240, minutes_ago(239));  // its own interval not yet over
  source(4, 240, "NULL");            // never checked
  source(5, 60, "'dün'");            // no time: due
  source(6, 5, "NULL", "marketplace");
  source(7, 5, "NULL", "file", 0);
  source(8, 5, "NULL", "file", 1, 0);
  source(9, 5, "NULL", "file");
  seed_job("import_xml", R"({"source_id":9})", 50, "running");
  // No WHERE is needed, as the seeded job is the only one so far. Source 9 is due by its times,
  // but this running import of it keeps a second one from being queued.
  exec("UPDATE jobs SET related_entity_type = 'xml_source', related_entity_id = 9");

  const JobBatchRunResult result = run(25);
  // The queued checks are runs of feeds that cannot be read here; they fail and are retried.
  EXPECT_EQ(result.message, "3 job calistirildi. 3 XML kontrol job'u planlandı.");
  // "id > 1" leaves out the seeded import of source 9.
  EXPECT_EQ(rows("SELECT related_entity_id, priority, payload, created_at, error_message "
                 "FROM jobs WHERE job_type = 'import_xml' AND id > 1 ORDER BY related_entity_id"),
            (Texts{R"(2|60|{"source_id":2}|)" + clock.text() + kNoMappings,
                   R"(4|60|{"source_id":4}|)" + clock.text() + kNoMappings,
                   R"(5|60|{"source_id":5}|)" + clock.text() + kNoMappings}));
  // The check time is stamped when the job is queued, so it stands even though the import then
  // failed. Source 9 was passed over and keeps its NULL.
  EXPECT_EQ(rows("SELECT id FROM xml_sources WHERE last_price_stock_checked_at = '" + clock.text() +
                 "' ORDER BY id"),
            (Texts{"2", "4", "5"}));
  EXPECT_EQ(row("SELECT last_price_stock_checked_at FROM xml_sources WHERE id = 9"), "NULL");

  // The sources were just checked and their failed imports wait for their retry.
  EXPECT_EQ(run(25).message, "Bekleyen job yok.");
}

// With a limit of 1, source 2 wins: it was never checked and has a lower id than source 3.
// Queueing stamps it as checked, so the second call finds 3, still never checked, and then 1,
// whose last check is an hour old.
TEST_F(DueJobsTest, AtMostTheRunLimitOfSourcesIsReadNeverCheckedFirst) {
  source(1, 15, minutes_ago(60));
  source(2, 15, "NULL");
  source(3, 15, "NULL");
  database::PooledConnection db = profile().db->acquire();
  EXPECT_EQ(enqueue_due_xml_price_stock_checks_internal(*db, 1), 1);
  EXPECT_EQ(row("SELECT related_entity_id FROM jobs"), "2");
  // Leaves just the jobs of the second call for the query below; source 2 stays out because of its
  // new check time, not because of its job.
  exec("DELETE FROM jobs");
  EXPECT_EQ(enqueue_due_xml_price_stock_checks_internal(*db, 2), 2);
  EXPECT_EQ(rows("SELECT related_entity_id FROM jobs ORDER BY id"), (Texts{"3", "1"}));
}

}  // namespace
}  // namespace kalvento::core::jobs
