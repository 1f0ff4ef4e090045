#include "core/price_stock/change_rows.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "core/database/sql_values.h"
#include "core/shared/timestamps.h"
#include "platform/user_error.h"

namespace kalvento::core::price_stock {

DetectedChangeWriter::DetectedChangeWriter(SQLite::Database& db)
    : insert_(db, R"sql(
INSERT INTO product_changes (product_id, variant_id, change_type, old_value, new_value,
                             detected_at, status)
VALUES (?1, ?2, ?3, ?4, ?5, ?6, 'pending'))sql") {}

void DetectedChangeWriter::record_if_changed(std::int64_t product_id, std::int64_t variant_id,
                                             const VariantPriceStock& before,
                                             const VariantPriceStock& after,
                                             const std::string& now) {
  const std::optional<std::string> change = price_stock_change_type(before, after);
  if (!change) return;
  insert_.tryReset();
  insert_.bind(1, product_id);
  insert_.bind(2, variant_id);
  insert_.bind(3, *change);
  insert_.bind(4, price_stock_json(before));
  insert_.bind(5, price_stock_json(after));
  insert_.bind(6, now);
  insert_.exec();
  changed_products_.insert(product_id);
}

void mark_changes_auto_queued(SQLite::Database& db, const char* change_types,
                              const std::map<std::int64_t, std::int64_t>& product_jobs,
                              const std::string& now) {
  SQLite::Statement mark(db, fmt::format(R"sql(
UPDATE product_changes AS c
SET status = 'queued', processed_at = ?2, queued_job_id = ?3, queued_job_status = 'pending',
    queued_job_message = NULL, queued_job_updated_at = ?2
WHERE c.product_id = ?1 AND c.status = 'pending' AND {}
  AND EXISTS (SELECT 1 FROM product_marketplace_syncs s WHERE s.product_id = c.product_id))sql",
                                         change_types));
  SQLite::Statement history(db, R"sql(
INSERT INTO product_change_price_stock_history
  (change_id, product_id, variant_id, job_id, marketplace_id, event_type, status, message,
   batch_id, batch_status, created_at)
SELECT id, product_id, variant_id, ?2, NULL, 'auto_queued', 'pending',
       'XML import sonrası fiyat/stok job''u otomatik kuyruğa alındı.', NULL, NULL, ?3
FROM product_changes
WHERE product_id = ?1 AND status = 'queued'
  AND change_type IN ('price', 'stock', 'price_stock')
ORDER BY id)sql");
  for (const auto& [product_id, job_id] : product_jobs) {
    mark.reset();
    mark.bind(1, product_id);
    mark.bind(2, now);
    mark.bind(3, job_id);
    mark.exec();
    history.reset();
    history.bind(1, product_id);
    history.bind(2, job_id);
    history.bind(3, now);
    history.exec();
  }
}

SelectedChangeMarker::SelectedChangeMarker(SQLite::Database& db)
    : mark_(db, R"sql(
UPDATE product_changes
SET status = 'queued', processed_at = ?2, queued_job_id = COALESCE(?3, queued_job_id),
    queued_job_status = 'pending', queued_job_message = NULL, queued_job_updated_at = ?2
WHERE id = ?1 AND status IN ('pending', 'failed')
  AND EXISTS (SELECT 1 FROM product_marketplace_syncs y
              WHERE y.product_id = product_changes.product_id))sql"),
      history_(db, R"sql(
INSERT INTO product_change_price_stock_history
  (change_id, product_id, variant_id, job_id, marketplace_id, event_type, status, message,
   batch_id, batch_status, created_at)
SELECT id, product_id, variant_id, ?2, NULL, 'queued', 'pending',
       'Fiyat/stok job''u kuyruğa alındı.', NULL, NULL, ?3
FROM product_changes WHERE id = ?1)sql") {}

void SelectedChangeMarker::mark_queued(std::int64_t change_id, std::optional<std::int64_t> job_id,
                                       const std::string& now) {
  mark_.reset();
  mark_.bind(1, change_id);
  mark_.bind(2, now);
  database::bind_optional(mark_, 3, job_id);
  mark_.exec();
  if (!job_id) return;
  history_.reset();
  history_.bind(1, change_id);
  history_.bind(2, *job_id);
  history_.bind(3, now);
  history_.exec();
}

SentValues sent_values(const std::string& scope, bool zero_stock) {
  return {scope != "stock_only", !zero_stock};
}

void mark_price_stock_changes_for_product(SQLite::Database& db, std::int64_t product_id,
                                          std::optional<std::int64_t> job_id,
                                          const std::string& status, const std::string& message,
                                          SentValues sent) {
  if (status != "completed" && status != "failed") {
    throw UserError("Desteklenmeyen fiyat/stok değişim durumu.");
  }
  const char* types = sent.stock    ? "'price', 'stock', 'price_stock'"
                      : sent.prices ? "'price'"
                                    : nullptr;
  if (!types) return;
  const std::string result =
      nlohmann::ordered_json{{"message", message}, {"status", status}}.dump();
  const std::string now = shared::now_rfc3339();
  database::execute(db,
                    fmt::format(R"sql(
UPDATE product_changes
SET status = ?1, processed_at = ?2, queued_job_id = COALESCE(queued_job_id, ?3),
    queued_job_status = ?1, queued_job_message = ?4, queued_job_updated_at = ?2,
    new_value = json_set(COALESCE(new_value, '{{}}'), '$.marketplace_result', json(?5))
WHERE product_id = ?6 AND status = 'queued' AND change_type IN ({}))sql",
                                types)
                        .c_str(),
                    status, now, job_id, message, result, product_id);
}

void end_changes_of_unsent_job(SQLite::Database& db, std::int64_t job_id,
                               std::int64_t marketplace_id, const std::string& note,
                               const std::string& now) {
  database::execute(db, R"sql(
INSERT INTO product_change_price_stock_history (
  change_id, product_id, variant_id, job_id, marketplace_id, event_type, status, message,
  batch_id, batch_status, created_at)
SELECT id, product_id, variant_id, ?1, ?2, 'failed', 'failed', ?3, NULL, NULL, ?4
FROM product_changes
WHERE queued_job_id = ?1 AND status = 'queued'
  AND change_type IN ('price', 'stock', 'price_stock')
ORDER BY id)sql",
                    job_id, marketplace_id, note, now);
  database::execute(db, R"sql(
UPDATE product_changes
SET status = 'failed', processed_at = ?2, queued_job_status = 'failed', queued_job_message = ?3,
    queued_job_updated_at = ?2
WHERE queued_job_id = ?1 AND status = 'queued'
  AND change_type IN ('price', 'stock', 'price_stock'))sql",
                    job_id, now, note);
}

void insert_price_stock_change_history_for_product(
    SQLite::Database& db, std::int64_t product_id, std::optional<std::int64_t> job_id,
    std::optional<std::int64_t> marketplace_id, const std::string& event_type,
    const std::string& status, const std::string& message,
    const std::optional<std::string>& batch_id, const std::optional<std::string>& batch_status) {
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

void release_history_of_jobs_not_running(SQLite::Database& db) {
  db.exec(R"sql(
UPDATE product_change_price_stock_history SET job_id = NULL
WHERE job_id IN (SELECT id FROM jobs WHERE status != 'running'))sql");
}

}  // namespace kalvento::core::price_stock
