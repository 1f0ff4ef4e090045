/*
 * Seeds what the job runner needs and runs it one step at a time. Products, readiness checks,
 * accounts and jobs go in by SQL, with the test clock supplying the time of checks, accounts and
 * jobs. live_account() points a marketplace at the fake server, step() runs the next job, and
 * job_state() shows what became of it.
 */
#include "support/job_queue_test.h"

#include <fmt/format.h>

#include "core/jobs/job_runner.h"

namespace kalvento::testing {

JobQueueTest::JobQueueTest() = default;

// Two variants of product 1 are SKU-1-0 (barcode 86910, price 100, stock 5) and SKU-1-1 (barcode
// 86911, price 101, stock 6). With 0 the product has no variants.
std::int64_t JobQueueTest::seed_product(int variants) {
  const std::int64_t id = insert_product("Ürün");
  for (int n = 0; n < variants; ++n) {
    exec(fmt::format(R"(
      INSERT INTO product_variants (product_id, sku, barcode, sale_price, currency, stock_quantity,
                                    created_at, updated_at)
        VALUES ({0}, 'SKU-{0}-{1}', '869{0}{1}', {2}, 'TRY', {3}, 't', 't');)",
                     id, n, 100 + n, 5 + n));
  }
  return id;
}

// A product without variants gives "NULL" here, on which stoll throws.
std::int64_t JobQueueTest::first_variant(std::int64_t product_id) const {
  return std::stoll(
      row(fmt::format("SELECT MIN(id) FROM product_variants WHERE product_id = {}", product_id)));
}

void JobQueueTest::readiness(std::int64_t product_id, std::int64_t marketplace_id,
                             const std::string& status,
                             const std::optional<std::string>& missing_fields) {
  // Missing fields are quoted only when given; otherwise the column is a real NULL, not the text.
  exec(fmt::format(R"(
    INSERT INTO product_marketplace_readiness (marketplace_id, product_id, status, missing_fields,
                                               checked_at)
      VALUES ({}, {}, '{}', {}, '{}');)",
                   marketplace_id, product_id, status,
                   missing_fields ? fmt::format("'{}'", *missing_fields) : "NULL", clock.text()));
}

void JobQueueTest::live_account(std::int64_t marketplace_id, nlohmann::json extra) {
  nlohmann::json settings = {{"base_url", fake.base_url()}, {"supplier_id", "777"},
                             {"submit_mode", "live"},       {"price_stock_mode", "live"},
                             {"batch_result_mode", "live"}, {"auth_type", "basic"}};
  // Keys in `extra` replace the defaults of the same name, so a test can change a single mode and
  // keep the rest live.
  settings.update(extra);
  // The doubled braces are fmt's escape for the literal braces of the credentials' JSON.
  exec(fmt::format(R"(
    INSERT INTO marketplace_accounts (marketplace_id, name, credentials_encrypted, settings,
                                      is_active, created_at, updated_at)
      VALUES ({}, 'Hesap', '{{"api_key":"k","api_secret":"s"}}', '{}', 1, '{}', '{}');)",
                   marketplace_id, settings.dump(), clock.text(), clock.text()));
}

std::int64_t JobQueueTest::seed_job(const std::string& job_type,
                                    const std::optional<std::string>& payload,
                                    std::int64_t priority, const std::string& status,
                                    std::optional<std::string> next_run_at,
                                    std::int64_t attempt_count,
                                    std::optional<std::string> created_at) {
  // Adds the quotes itself, so that an absent payload becomes NULL. The text is not escaped and
  // must not hold a bare single quote.
  const auto quoted = [](const std::optional<std::string>& text) {
    return text ? fmt::format("'{}'", *text) : std::string("NULL");
  };
  // Each job is tied to product 1, whatever its payload says. The due time is never NULL, since a
  // missing one falls back to the clock.
  exec(fmt::format(R"(
    INSERT INTO jobs (job_type, status, priority, payload, related_entity_type, related_entity_id,
                      attempt_count, next_run_at, created_at, updated_at)
      VALUES ('{}', '{}', {}, {}, 'product', 1, {}, {}, '{}', '{}');)",
                   job_type, status, priority, quoted(payload), attempt_count,
                   quoted(next_run_at.value_or(clock.text())), created_at.value_or(clock.text()),
                   clock.text()));
  // The row just added has the highest id.
  return std::stoll(row("SELECT MAX(id) FROM jobs"));
}

std::optional<core::jobs::JobRunResult> JobQueueTest::step() {
  // Read afresh at each step, so a step after a profile change works with the newly running
  // profile.
  const core::ProfileScope scope = profile();
  return core::jobs::run_next_job_internal({scope, keyring()});
}

// A job never tried and without an error reads "pending|0|<due time>|NULL".
std::string JobQueueTest::job_state(std::int64_t job_id) const {
  return row(fmt::format(
      "SELECT status, attempt_count, next_run_at, error_message FROM jobs WHERE id = {}", job_id));
}

}  // namespace kalvento::testing
