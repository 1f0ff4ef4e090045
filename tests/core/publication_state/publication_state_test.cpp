/*
 * Runs the publication record writers against a seeded product and reads the stored row back.
 * Publish writes and price/stock writes share one product_marketplace_syncs row, so the test makes
 * them in sequence and checks what the later ones leave in place. It then checks the error for an
 * unsupported batch operation and which batch status texts count as pending.
 */
#include "core/publication_state/publication_state.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "core/publication_state/batch_checks.h"
#include "support/job_queue_test.h"
#include "support/user_error_text.h"

namespace kalvento::core::publication_state {
namespace {

using kalvento::testing::kTrendyol;
using kalvento::testing::user_error_text;

using PublicationStateTest = kalvento::testing::JobQueueTest;

TEST_F(PublicationStateTest, WritesWithoutAValueKeepTheStoredOne) {
  const std::int64_t product = seed_product();
  const ProfileScope scope = profile();
  database::PooledConnection db = scope.db->acquire();
  record_publish_sync(scope, *db, product, kTrendyol, "trendyol", "EXT-1", std::nullopt, "pending",
                      "gönderildi", "B-9", "submitted");
  // The status moves from pending to success, while EXT-1, B-9 and submitted survive the empty
  // optionals.
  record_publish_sync(scope, *db, product, kTrendyol, "trendyol", std::nullopt, std::nullopt,
                      "success", "tamam", std::nullopt, std::nullopt);
  record_price_stock_sync(scope, *db, product, kTrendyol, "trendyol",
                          MarketplaceLiveSnapshot{99.5, 3, "TRY", "on_sale"}, "success", "ok",
                          std::nullopt, std::nullopt);
  // No snapshot comes with this failure, so the status turns to failed while 99.5, 3 and the time
  // of the earlier sighting stay.
  record_price_stock_sync(scope, *db, product, kTrendyol, "trendyol", std::nullopt, "failed",
                          "hata", std::nullopt, std::nullopt);
  EXPECT_EQ(row(R"(
    SELECT external_product_id, last_publish_status, last_publish_batch_id,
           last_publish_batch_status, last_publish_batch_checked_at, last_price_stock_status,
           marketplace_sale_price, marketplace_stock_quantity, marketplace_last_seen_at
    FROM product_marketplace_syncs)"),
            fmt::format("EXT-1|success|B-9|submitted|NULL|failed|99.5|3|{}", clock.text()));
  EXPECT_EQ(user_error_text([&] {
              record_batch_result(scope, *db, "trendyol", "import_xml", "success", "m", "B", "S",
                                  product, kTrendyol, std::nullopt);
            }),
            "Desteklenmeyen batch operasyonu: import_xml");
  // A pending word is found inside a longer text, and Created matches in mixed case.
  EXPECT_TRUE(is_pending_batch_status("İŞLEMDE IN_PROGRESS"));
  EXPECT_TRUE(is_pending_batch_status("Created"));
  EXPECT_FALSE(is_pending_batch_status("SUCCESS"));
}

}  // namespace
}  // namespace kalvento::core::publication_state
