/*
 * Stores a closed sale as a settings row per product and marketplace, and ends the price and stock
 * jobs the closing overtakes. The row's presence alone means closed; its value only names the job
 * that closed the sale.
 */
#include "core/price_stock/closed_sales.h"

#include <SQLiteCpp/Statement.h>
#include <fmt/format.h>

#include <vector>

#include "core/database/sql_values.h"
#include "core/job_queue/job_queue.h"
#include "core/price_stock/change_rows.h"
#include "core/shared/timestamps.h"

namespace kalvento::core::price_stock {
namespace {

// Product 12 at marketplace 3 gives "closed_sale:12:3". sale_closed_sql and the delete statement
// in the header spell the same format, so all three must change together.
std::string closed_sale_key(std::int64_t product_id, std::int64_t marketplace_id) {
  return fmt::format("closed_sale:{}:{}", product_id, marketplace_id);
}

}  // namespace

void close_sale(SQLite::Database& db, std::int64_t product_id, std::int64_t marketplace_id,
                std::int64_t close_job_id) {
  const std::string now = shared::now_rfc3339();
  // Closing a closed sale again keeps `created_at` and takes the new job id.
  database::execute(db, R"sql(
INSERT INTO app_settings (key, value, created_at, updated_at) VALUES (?1, ?2, ?3, ?3)
ON CONFLICT(key) DO UPDATE SET value = excluded.value, updated_at = excluded.updated_at)sql",
                    closed_sale_key(product_id, marketplace_id), std::to_string(close_job_id), now);

  // The ids are collected first, so the jobs table is not changed while the query still walks it.
  std::vector<std::int64_t> superseded;
  {
    SQLite::Statement pending(db, R"sql(
SELECT id FROM jobs
WHERE job_type = 'sync_price_stock' AND status = 'pending' AND id != ?3 AND json_valid(payload)
  AND CAST(json_extract(payload, '$.product_id') AS INTEGER) = ?1
  AND CAST(json_extract(payload, '$.marketplace_id') AS INTEGER) = ?2
ORDER BY id)sql");
    database::bind_values(pending, product_id, marketplace_id, close_job_id);
    while (pending.executeStep()) superseded.push_back(pending.getColumn(0).getInt64());
  }
  const std::string note = fmt::format(
      "Satış kapatıldı (Job #{}); bu fiyat/stok güncellemesi gönderilmeden sonlandırıldı.",
      close_job_id);
  for (const std::int64_t id : superseded) {
    // The job and its queued changes end with the same note and time.
    job_queue::end_pending_job(db, id, note, now);
    end_changes_of_unsent_job(db, id, marketplace_id, note, now);
  }
}

void reopen_sale(SQLite::Database& db, std::int64_t product_id, std::int64_t marketplace_id) {
  database::execute(db, "DELETE FROM app_settings WHERE key = ?1",
                    closed_sale_key(product_id, marketplace_id));
}

bool is_sale_closed(SQLite::Database& db, std::int64_t product_id, std::int64_t marketplace_id) {
  return database::query_int64(db, "SELECT COUNT(*) FROM app_settings WHERE key = ?1",
                               closed_sale_key(product_id, marketplace_id))
             .value_or(0) > 0;
}

// Builds the key inside SQL from the two id expressions; a NULL id makes the key NULL, which
// matches no row and gives 0.
std::string sale_closed_sql(std::string_view product_id, std::string_view marketplace_id) {
  return fmt::format(
      "EXISTS (SELECT 1 FROM app_settings cs WHERE cs.key = 'closed_sale:' || {} || ':' || {})",
      product_id, marketplace_id);
}

}  // namespace kalvento::core::price_stock
