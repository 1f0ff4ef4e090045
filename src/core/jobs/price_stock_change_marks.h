#pragma once

#include <SQLiteCpp/Database.h>

#include <cstdint>
#include <optional>
#include <string>

#include "core/jobs/job_records.h"

namespace kalvento::core::jobs {

// What the marketplace jobs write about a product's queued price and stock changes: their end
// ("completed" or "failed", with the marketplace's word in `new_value`) and one history row per
// change and event.

// Ends the product's queued price, stock and price_stock changes with `status` ("completed" or
// "failed"; any other is refused with "Desteklenmeyen fiyat/stok değişim durumu.").
void mark_price_stock_changes_for_product(SQLite::Database& db, std::int64_t product_id,
                                          std::optional<std::int64_t> job_id,
                                          const std::string& status, const std::string& message);

// One history row of `event_type` ("submitted", "batch_result" or "failed") for each of the
// product's queued or ended changes that belong to the job or to no job.
void insert_price_stock_change_history_for_product(
    SQLite::Database& db, std::int64_t product_id, std::optional<std::int64_t> job_id,
    std::optional<std::int64_t> marketplace_id, const std::string& event_type,
    const std::string& status, const std::string& message,
    const std::optional<std::string>& batch_id, const std::optional<std::string>& batch_status);

// On the last attempt of a price and stock job whose payload reads: its product's queued changes
// fail with the error, with a "failed" history row each.
void mark_failed_price_stock_changes_if_final_attempt(SQLite::Database& db, const JobDto& job,
                                                      const std::string& error);

}  // namespace kalvento::core::jobs
