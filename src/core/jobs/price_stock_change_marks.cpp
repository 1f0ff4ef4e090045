/*
 * Closes a product's queued price and stock changes in `product_changes` and copies one row for
 * each into the history table. The failure path marks first and writes history second: the mark
 * gives changes without a job the job's id, and the history query selects by that id. Nothing here
 * opens a transaction, so both writes stand or fall together only inside one the caller holds.
 */
#include "core/jobs/price_stock_change_marks.h"

#include <SQLiteCpp/Statement.h>

#include <nlohmann/json.hpp>

#include "core/database/sql_values.h"
#include "core/shared/timestamps.h"
#include "platform/user_error.h"

namespace kalvento::core::jobs {

void mark_price_stock_changes_for_product(SQLite::Database& db, std::int64_t product_id,
                                          std::optional<std::int64_t> job_id,
                                          const std::string& status, const std::string& message) {
  if (status != "completed" && status != "failed") {
    throw UserError("Desteklenmeyen fiyat/stok değişim durumu.");
  }
  const std::string result =
      nlohmann::ordered_json{{"message", message}, {"status", status}}.dump();
  const std::string now = shared::now_rfc3339();
  // A job id already on the change wins over the one passed in. `json_set` on NULL gives NULL, so
  // an empty `new_value` starts as '{}'; `json(?5)` nests the result as an object instead of a
  // quoted string, next to the keys already there.
  database::execute(db, R"sql(
UPDATE product_changes
SET status = ?1, processed_at = ?2, queued_job_id = COALESCE(queued_job_id, ?3),
    queued_job_status = ?1, queued_job_message = ?4, queued_job_updated_at = ?2,
    new_value = json_set(COALESCE(new_value, '{}'), '$.marketplace_result', json(?5))
WHERE product_id = ?6 AND status = 'queued' AND change_type IN ('price', 'stock', 'price_stock'))sql",
                    status, now, job_id, message, result, product_id);
}

void insert_price_stock_change_history_for_product(
    SQLite::Database& db, std::int64_t product_id, std::optional<std::int64_t> job_id,
    std::optional<std::int64_t> marketplace_id, const std::string& event_type,
    const std::string& status, const std::string& message,
    const std::optional<std::string>& batch_id, const std::optional<std::string>& batch_status) {
  // A null job id drops the job filter. Ended changes count too, so the rows are found after the
  // mark as well as before it.
  database::execute(db, R"sql(
INSERT INTO product_change_price_stock_history (
  change_id, product_id, variant_id, job_id, marketplace_id, event_type, status, message,
  batch_id, batch_status, created_at)
SELECT id, product_id, variant_id, ?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8
FROM product_changes
WHERE product_id = ?9 AND status IN ('queued', 'completed', 'failed')
  AND change_type IN ('price', 'stock', 'price_stock')
  AND (?1 IS NULL OR queued_job_id = ?1 OR queued_job_id IS NULL))sql",
                    job_id, marketplace_id, event_type, status, message, batch_id, batch_status,
                    shared::now_rfc3339(), product_id);
}

// The attempt number is not checked here: the caller must call this only once no retry is left.
void mark_failed_price_stock_changes_if_final_attempt(SQLite::Database& db, const JobDto& job,
                                                      const std::string& error) {
  std::optional<SyncPriceStockJobPayload> payload;
  try {
    payload = read_job_payload<SyncPriceStockJobPayload>(job, kMissingPriceStockPayload);
  } catch (const UserError&) {
    // A job whose payload does not read names no product whose changes could end.
    return;
  }
  mark_price_stock_changes_for_product(db, payload->product_id, job.id, "failed", error);
  insert_price_stock_change_history_for_product(db, payload->product_id, job.id,
                                                payload->marketplace_id, "failed", "failed", error,
                                                std::nullopt, std::nullopt);
}

}  // namespace kalvento::core::jobs
