/*
 * Checks whether a product may be sent to a marketplace and queues the jobs that send it. The two
 * guards read stored state and either return silently or throw a UserError with text for the user.
 * The two enqueue functions do not call the guards, so a caller must run the fitting guard first.
 */
#include "core/jobs/job_guards.h"

#include <SQLiteCpp/Statement.h>
#include <fmt/format.h>

#include "core/database/sql_values.h"
#include "core/job_queue/job_queue.h"
#include "core/job_queue/job_types.h"
#include "core/jobs/job_list.h"
#include "core/shared/timestamps.h"
#include "platform/user_error.h"

namespace kalvento::core::jobs {

void ensure_product_ready(SQLite::Database& db, std::int64_t product_id,
                          std::int64_t marketplace_id) {
  SQLite::Statement query(db, R"sql(
SELECT status, missing_fields FROM product_marketplace_readiness
WHERE product_id = ?1 AND marketplace_id = ?2
ORDER BY checked_at DESC, id DESC
LIMIT 1)sql");
  // Readiness is judged by the latest check alone: an older "ready" row does not help once a newer
  // check says otherwise. Equal check times are settled by the higher id.
  database::bind_values(query, product_id, marketplace_id);
  if (!query.executeStep()) throw UserError("Önce ürün hazırlık kontrolü çalıştırılmalı.");
  if (query.getColumn(0).getString() == "ready") return;
  const std::string missing = database::optional_text(query.getColumn(1)).value_or("[]");
  throw UserError(fmt::format("Ürün gönderime hazır değil: {}", missing));
}

void ensure_product_marketplace_is_managed(SQLite::Database& db, std::int64_t product_id,
                                           std::int64_t marketplace_id) {
  // Two cases count as managed: a NULL flag, which COALESCE turns into 1, and a missing row, which
  // leaves the optional empty.
  const std::optional<std::int64_t> managed = database::query_int64(db, R"sql(
SELECT COALESCE(is_managed, 1) FROM product_marketplace_syncs
WHERE product_id = ?1 AND marketplace_id = ?2
LIMIT 1)sql",
                                                                    product_id, marketplace_id);
  if (managed && *managed == 0) {
    throw UserError(
        "Bu pazaryeri yayını yönetim dışı. Fiyat/stok güncellemesi için önce tekrar yönetime "
        "alın.");
  }
}

std::int64_t enqueue_publish_product_job(SQLite::Database& db, std::int64_t product_id,
                                         std::int64_t marketplace_id) {
  // A second job would send the product again while the first is still on its way.
  const job_queue::QueuedJob job = job_queue::insert_publish_job_unless_queued(
      db, product_id, marketplace_id,
      payload_text(PublishProductJobPayload{product_id, marketplace_id}), shared::now_rfc3339());
  // When nothing was inserted, the id belongs to the job already queued, which is the one the
  // message names.
  if (!job.inserted) {
    throw UserError(fmt::format(
        "Ürün #{} bu pazaryerine gönderilmek üzere zaten kuyrukta: Job #{}.", product_id, job.id));
  }
  return job.id;
}

JobDto enqueue_price_stock_job(SQLite::Database& db, std::int64_t product_id,
                               std::int64_t marketplace_id, bool force_stock_zero,
                               const std::string& scope) {
  const std::string now = shared::now_rfc3339();
  // The zero-stock flag and the scope travel in the payload, together with the marketplace; the
  // related entity names just the product.
  const std::int64_t id = job_queue::insert_job(
      db, job_queue::kSyncPriceStockJob, job_queue::kPriceStockPriority,
      payload_text(SyncPriceStockJobPayload{product_id, marketplace_id, force_stock_zero, scope}),
      "product", product_id, now, now);
  // Reading the row back also fills in the names its payload points at.
  return get_job(db, id);
}

}  // namespace kalvento::core::jobs
