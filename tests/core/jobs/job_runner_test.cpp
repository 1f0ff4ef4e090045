/*
 * Checks the job runner one step at a time: which job a step picks, what it writes back on success
 * and failure, how long a failed job waits, and that steps in parallel never share a job. The
 * handlers registered here turn the payload into a success message or an error, so each seeded job
 * fixes its own outcome. Those that succeed also count their calls by job id in a map shared by
 * all threads under one lock, which the tests on parallel steps read. Time moves only when a test
 * advances the clock, so the expected retry times are exact.
 */
#include "core/jobs/job_runner.h"

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <thread>

#include "core/jobs/job_reads.h"
#include "core/shared/timestamps.h"
#include "platform/user_error.h"
#include "support/job_queue_test.h"

namespace kalvento::core::jobs {
namespace {

using ::testing::ElementsAre;
using Texts = std::vector<std::string>;

// Runs of the runner's test job types, by job id.
std::mutex runs_lock;
// Guarded by runs_lock, as handlers may run on several threads. It outlives a single test, so the
// fixture's constructor empties it.
std::map<std::int64_t, int> runs;

// "test_echo" succeeds with its payload; "test_fail" fails with its payload; "test_slow" waits a
// little before it succeeds, so that two steps overlap.
void register_test_handlers() {
  register_job_handler("test_echo", {[](const JobContext&, const JobDto& job) {
                         std::lock_guard guard(runs_lock);
                         ++runs[job.id];
                         return job.payload.value_or("");
                       }});
  register_job_handler("test_fail", {[](const JobContext&, const JobDto& job) -> std::string {
                         throw UserError(job.payload.value_or(""));
                       }});
  register_job_handler("test_slow", {[](const JobContext&, const JobDto& job) {
                         // Sleeps before taking the lock; sleeping under it would make the
                         // handlers wait for each other and remove the overlap.
                         std::this_thread::sleep_for(std::chrono::milliseconds(30));
                         std::lock_guard guard(runs_lock);
                         ++runs[job.id];
                         return std::string("yavaş");
                       }});
}

class JobRunnerTest : public kalvento::testing::JobQueueTest {
 protected:
  JobRunnerTest() {
    register_test_handlers();
    std::lock_guard guard(runs_lock);
    runs.clear();
  }

  // A time counted from the start of the test clock, not from its present reading: after an
  // advance, offsets still refer to the same origin.
  std::string at(std::chrono::seconds offset) const {
    return shared::rfc3339_utc(kalvento::testing::test_epoch() + offset);
  }
};

// The job of priority 70 is as old as the oldest of priority 60 and has the lowest id, yet runs
// last, so priority comes before both. Among the 60s the older one leads, and the two created at
// the same moment fall back to their ids. The jobs of priority 10 would come first but are not
// eligible: one is not due yet, one has failed and one is already running.
TEST_F(JobRunnerTest, TheLowestPriorityNumberRunsFirstThenTheOldestThenTheLowestId) {
  const auto earlier = at(std::chrono::seconds(-60));
  const std::int64_t later_70 = seed_job("test_echo", "a", 70, "pending", std::nullopt, 0, earlier);
  const std::int64_t newer_60 = seed_job("test_echo", "b", 60);
  const std::int64_t older_60 = seed_job("test_echo", "c", 60, "pending", std::nullopt, 0, earlier);
  const std::int64_t twin_60 = seed_job("test_echo", "d", 60);
  const std::int64_t future =
      seed_job("test_echo", "e", 10, "pending", at(std::chrono::seconds(1)));
  seed_job("test_echo", "f", 10, "failed");
  seed_job("test_echo", "g", 10, "running");

  Texts order;
  while (const auto run = step()) order.push_back(std::to_string(run->job.id));
  EXPECT_THAT(order, ElementsAre(std::to_string(older_60), std::to_string(newer_60),
                                 std::to_string(twin_60), std::to_string(later_70)));
  // job_state() reads as status, attempts, next run time and error. Being passed over costs the
  // job no attempt.
  EXPECT_EQ(job_state(future), fmt::format("pending|0|{}|NULL", at(std::chrono::seconds(1))));
  // Lands exactly on the job's next run time, which already counts as due.
  clock.advance(std::chrono::seconds(1));
  EXPECT_EQ(step()->job.id, future);
}

TEST_F(JobRunnerTest, AnEmptyQueueChangesNothing) {
  // Due in an hour, so for this step the queue holds nothing to run.
  seed_job("test_echo", "a", 70, "pending", at(std::chrono::hours(1)));
  const std::string before = job_state(1);
  EXPECT_FALSE(step().has_value());
  EXPECT_EQ(job_state(1), before);
  EXPECT_TRUE(rows("SELECT * FROM app_logs").empty());
}

TEST_F(JobRunnerTest, ASuccessfulRunClearsTheErrorAndLockAndLogsItsMessage) {
  // Starts with one attempt behind it and an old error set below, so the run has something to
  // clear and must count up to 2.
  const std::int64_t id = seed_job("test_echo", "Tamam", 70, "pending", std::nullopt, 1);
  exec("UPDATE jobs SET error_message = 'önceki hata'");
  const auto run = step();
  ASSERT_TRUE(run.has_value());
  EXPECT_EQ(run->message, "Tamam");
  EXPECT_EQ(run->job.status, "success");
  EXPECT_EQ(run->job.attempt_count, 2);
  EXPECT_EQ(run->job.error_message, std::nullopt);
  EXPECT_EQ(run->job.locked_at, std::nullopt);
  EXPECT_EQ(run->job.locked_by, std::nullopt);
  EXPECT_EQ(run->job.next_run_at, std::nullopt);
  EXPECT_EQ(row("SELECT level, source, message, context FROM app_logs"),
            fmt::format("info|job_runner|Job #{} success|Tamam", id));
}

// A job gets three attempts. n is how many it has behind it, and the wait doubles with each: 60
// then 120 seconds for a plain error, 300 then 600 for a rate limit. The third failure makes it
// "failed", with no next run. "Barkod 4291" contains 429 but waits like a plain error.
TEST_F(JobRunnerTest, FailuresWaitLongerEachTimeLongerStillOnARateLimitAndEndAtTheLastAttempt) {
  const struct {
    const char* error;
    std::int64_t base;
  } texts[] = {
      {"Bağlantı kurulamadı", 60},
      {"Pazaryeri HTTP 429 Too Many Requests: sonra deneyin", 300},
      {"çok fazla istek gönderildi", 300},
      {"Barkod 4291 hatalı", 60},
  };
  for (const auto& text : texts) {
    for (std::int64_t n = 0; n <= 2; ++n) {
      SCOPED_TRACE(fmt::format("{} after {} runs", text.error, n));
      const std::int64_t id = seed_job("test_fail", text.error, 70, "pending", std::nullopt, n);
      const auto run = step();
      ASSERT_TRUE(run.has_value());
      EXPECT_EQ(run->message, text.error);
      EXPECT_EQ(run->job.error_message, text.error);
      EXPECT_EQ(run->job.attempt_count, n + 1);
      if (n < 2) {
        EXPECT_EQ(run->job.status, "pending");
        EXPECT_EQ(run->job.next_run_at, at(std::chrono::seconds(text.base << n)));
      } else {
        EXPECT_EQ(run->job.status, "failed");
        EXPECT_EQ(run->job.next_run_at, std::nullopt);
      }
      // The space after the id in the pattern keeps job 1 from also matching the lines of job 10.
      EXPECT_EQ(row(fmt::format("SELECT level, message, context FROM app_logs "
                                "WHERE message LIKE 'Job #{} %'",
                                id)),
                fmt::format("{}|Job #{} {}|{}", n < 2 ? "warn" : "error", id,
                            n < 2 ? "pending" : "failed", text.error));
      exec(fmt::format("DELETE FROM jobs WHERE id = {}", id));
    }
  }
}

// Letter case is ignored for ASCII letters alone: "TOO MANY REQUESTS" matches, but a capital "Ç"
// is not taken for "ç", so "Çok fazla istek" does not. The number 429 by itself, or inside a
// barcode, is no match either.
TEST_F(JobRunnerTest, RateLimitTextsAreTheMarketplacesWordsNotABareStatusCode) {
  const struct {
    const char* text;
    bool rate_limit;
  } cases[] = {
      {"HTTP 429 Too Many Requests", true},
      {"TOO MANY REQUESTS", true},
      {"Rate Limit exceeded", true},
      {"çok fazla istek", true},
      {"ÇOK FAZLA ISTEK", false},
      {"Çok fazla istek", false},
      {"Barkod 4291 hatalı", false},
      {"429", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(is_rate_limit_error(c.text), c.rate_limit) << c.text;
  // The wait is 60 seconds, or 300 for a rate limit, doubled as many times as the first argument
  // says and capped at 1800: 60 * 8 = 480 and 300 * 4 = 1200 stay below the cap, while 60 * 32 =
  // 1920 and 300 * 8 = 2400 are cut to it. The huge count must reach the cap as well, though
  // shifting by it directly would be undefined.
  EXPECT_EQ(retry_delay_seconds(3, "x"), 480);
  EXPECT_EQ(retry_delay_seconds(4, "x"), 960);
  EXPECT_EQ(retry_delay_seconds(5, "x"), 1800);
  EXPECT_EQ(retry_delay_seconds(2, "rate limit"), 1200);
  EXPECT_EQ(retry_delay_seconds(3, "rate limit"), 1800);
  EXPECT_EQ(retry_delay_seconds(1'000'000'000, "x"), 1800);
}

TEST_F(JobRunnerTest, AJobTypeWithoutAHandlerFailsAndIsRetriedLikeAnyFailure) {
  const std::int64_t id = seed_job("bilinmeyen_is", std::nullopt);
  const auto run = step();
  EXPECT_EQ(run->message, "Desteklenmeyen job tipi: bilinmeyen_is");
  EXPECT_EQ(job_state(id), fmt::format("pending|1|{}|Desteklenmeyen job tipi: bilinmeyen_is",
                                       at(std::chrono::seconds(60))));
  // Moves by exactly the wait of each failure, 60 and then 120 seconds, so the job is due again
  // just in time for its second and third attempts.
  clock.advance(std::chrono::seconds(60));
  step();
  clock.advance(std::chrono::seconds(120));
  EXPECT_EQ(step()->job.status, "failed");
}

// Four threads step until they find nothing, so they compete for the same 12 jobs. The checks look
// from three sides: steps that answered, handler calls per job, and the attempts stored in the
// database. A job taken twice would show up in at least one of them.
TEST_F(JobRunnerTest, StepsAtTheSameTimeRunEachJobOnce) {
  for (int i = 0; i < 12; ++i) seed_job("test_slow", std::nullopt);
  std::atomic<int> answered{0};
  std::vector<std::thread> workers;
  for (int t = 0; t < 4; ++t) {
    workers.emplace_back([&] {
      while (step()) ++answered;
    });
  }
  for (auto& worker : workers) worker.join();
  EXPECT_EQ(answered.load(), 12);
  std::lock_guard guard(runs_lock);
  EXPECT_EQ(runs.size(), 12u);
  for (const auto& [id, count] : runs) EXPECT_EQ(count, 1) << "job #" << id;
  EXPECT_EQ(rows("SELECT DISTINCT status, attempt_count FROM jobs"), Texts{"success|1"});
}

TEST_F(JobRunnerTest, TwoStepsOnOneDueJobRunItOnce) {
  const std::int64_t id = seed_job("test_slow", std::nullopt);
  std::optional<JobRunResult> first;
  std::optional<JobRunResult> second;
  std::thread a([&] { first = step(); });
  std::thread b([&] { second = step(); });
  a.join();
  b.join();
  // Either thread may win, so the check asks only that exactly one step got a result. Both results
  // are read after the joins.
  EXPECT_NE(first.has_value(), second.has_value());
  std::lock_guard guard(runs_lock);
  EXPECT_EQ(runs[id], 1);
}

}  // namespace
}  // namespace kalvento::core::jobs
