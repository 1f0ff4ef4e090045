#pragma once

#include <SQLiteCpp/Database.h>

#include <cstdint>
#include <string>

#include "core/jobs/job_records.h"

namespace kalvento::core::jobs {

// The tests every producer of a product's marketplace job passes, and the inserts that follow
// them. A guard runs before its insert, outside the insert's transaction; only the look for a
// publish job already queued shares one with the insert, so that parallel commands queue one.

// The product's newest readiness check for the marketplace must say exactly "ready". Refuses with
// "Önce ürün hazırlık kontrolü çalıştırılmalı." without a check, and with "Ürün gönderime hazır
// değil: {}" and the stored missing fields ("[]" for none) otherwise.
void ensure_product_ready(SQLite::Database& db, std::int64_t product_id,
                          std::int64_t marketplace_id);

// Price and stock go only to a publication the system still manages: a publication row whose
// `is_managed` is 0 refuses; no row, or any other value, passes.
void ensure_product_marketplace_is_managed(SQLite::Database& db, std::int64_t product_id,
                                           std::int64_t marketplace_id);

// One pending `publish_product` job of the product, due now; answers its id. While another one
// of the product and marketplace is pending or running, refuses with "Ürün #{} bu pazaryerine
// gönderilmek üzere zaten kuyrukta: Job #{}." naming that job. Opens its own write transaction
// on `db`.
std::int64_t enqueue_publish_product_job(SQLite::Database& db, std::int64_t product_id,
                                         std::int64_t marketplace_id);

// One pending `sync_price_stock` job of the product, due now; answers it as read back.
JobDto enqueue_price_stock_job(SQLite::Database& db, std::int64_t product_id,
                               std::int64_t marketplace_id, bool force_stock_zero,
                               const std::string& scope);

}  // namespace kalvento::core::jobs
