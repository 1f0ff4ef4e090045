/*
 * Checks that clearing the job queue deletes jobs of other states but spares the running one, and
 * that price and stock history outlives the jobs it points to. One job per state is seeded,
 * history is linked to a finished and to the running job, and the tables are read back after the
 * clear.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>

#include "core/job_panel/job_list.h"
#include "support/job_queue_test.h"

namespace kalvento::core::job_panel {
namespace {

using Texts = std::vector<std::string>;

class ClearJobsTest : public kalvento::testing::JobQueueTest {
 protected:
  database::PoolHandle db() const { return profile().db; }
};

TEST_F(ClearJobsTest, ClearingKeepsTheRunningJobAndLetsHistoryRowsGoOfTheDeletedOnes) {
  const std::int64_t product = seed_product();
  const std::int64_t variant = first_variant(product);
  const std::int64_t done = seed_job("sync_price_stock", std::nullopt, 70, "success");
  const std::int64_t running = seed_job("sync_price_stock", std::nullopt, 70, "running");
  seed_job("publish_product", std::nullopt, 60, "pending");
  seed_job("publish_product", std::nullopt, 60, "failed");
  // Both history rows belong to change 1 and differ in their job: the first points to the finished
  // job, the second to the running one.
  exec(fmt::format(R"(
    INSERT INTO product_changes (id, product_id, variant_id, change_type, detected_at, status)
      VALUES (1, {0}, {1}, 'price', 't', 'completed');
    INSERT INTO product_change_price_stock_history (change_id, product_id, variant_id, job_id,
                                                    event_type, status, created_at)
      VALUES (1, {0}, {1}, {2}, 'submitted', 'success', 't'),
             (1, {0}, {1}, {3}, 'submitted', 'pending', 't');)",
                   product, variant, done, running));

  // Four jobs less the running one: success, pending and failed make 3.
  EXPECT_EQ(clear_jobs(db()), 3);
  EXPECT_EQ(rows("SELECT id, status FROM jobs"), Texts{fmt::format("{}|running", running)});
  // The history row of the deleted job stays with its job_id emptied, while the other keeps its
  // link.
  EXPECT_EQ(rows("SELECT job_id, event_type FROM product_change_price_stock_history ORDER BY id"),
            (Texts{"NULL|submitted", fmt::format("{}|submitted", running)}));
  EXPECT_EQ(clear_jobs(db()), 0);
}

}  // namespace
}  // namespace kalvento::core::job_panel
