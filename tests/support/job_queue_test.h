#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "core/jobs/job_handlers.h"
#include "core/jobs/job_records.h"
#include "fakes/fake_marketplace.h"
#include "support/catalog_commands.h"
#include "support/set_clock.h"

namespace kalvento::testing {

// The seeded marketplaces: Trendyol, Pazarama and a generic shop.
inline constexpr std::int64_t kTrendyol = 1;
inline constexpr std::int64_t kPazarama = 2;
inline constexpr std::int64_t kGenericShop = 3;

// A started profile with a fake marketplace on 127.0.0.1 and the clock at the test epoch, with
// seeding helpers for products, readiness checks, accounts and jobs.
class JobQueueTest : public CatalogCommandsTest {
 protected:
  JobQueueTest();

  // A product of the feed with `variants` active variants: SKU "SKU-{id}", barcode "869{id}",
  // sale price 100 + n, stock 5 + n, TRY. Answers the product id; variant ids are consecutive.
  std::int64_t seed_product(int variants = 1);
  std::int64_t first_variant(std::int64_t product_id) const;

  // A readiness check of the product for the marketplace, at the current clock.
  void readiness(std::int64_t product_id, std::int64_t marketplace_id,
                 const std::string& status = "ready",
                 const std::optional<std::string>& missing_fields = std::nullopt);

  // The marketplace's active account, live for every operation against the fake, with
  // `extra` settings on top.
  void live_account(std::int64_t marketplace_id, nlohmann::json extra = nlohmann::json::object());

  // A job row; due now unless `next_run_at` says otherwise, created at `created_at` (now).
  std::int64_t seed_job(const std::string& job_type, const std::optional<std::string>& payload,
                        std::int64_t priority = 70, const std::string& status = "pending",
                        std::optional<std::string> next_run_at = std::nullopt,
                        std::int64_t attempt_count = 0,
                        std::optional<std::string> created_at = std::nullopt);

  // One runner step on the running profile.
  std::optional<core::jobs::JobRunResult> step();

  // The job row's status, attempts, due time and error, joined by "|".
  std::string job_state(std::int64_t job_id) const;

  SetClock clock{test_epoch()};
  FakeMarketplace fake;
};

}  // namespace kalvento::testing
