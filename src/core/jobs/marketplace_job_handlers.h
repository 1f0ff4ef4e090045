#pragma once

#include <SQLiteCpp/Database.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "core/jobs/job_handlers.h"

namespace kalvento::core::jobs {

// The jobs that talk to a marketplace, through the adapter of its code, for its newest active
// account. Each records what the marketplace answered in the publication state of the product
// and marketplace; a submission the marketplace takes as a batch is checked again later by a
// `check_marketplace_batch` job, at most ten times.

inline constexpr int kBatchCheckDelaySeconds = 30;
inline constexpr std::int64_t kMaxBatchChecks = 10;

// Sends a ready product with its payload; a batch the marketplace takes it into is checked later.
std::string run_publish_product_job(const JobContext& context, const JobDto& job);

// Sends the price and stock of the product's variants (every variant with stock 0 when the
// payload forces it; the price before the newest queued price change when only stock is sent).
std::string run_sync_price_stock_job(const JobContext& context, const JobDto& job);

// Asks the marketplace for a batch's outcome and records it; an unfinished batch is asked again.
std::string run_check_marketplace_batch_job(const JobContext& context, const JobDto& job);

// Queues the check of a batch, due in 30 seconds, or at `due_at`.
void enqueue_marketplace_batch_check(SQLite::Database& db, std::int64_t product_id,
                                     std::int64_t marketplace_id, const std::string& operation,
                                     const std::string& batch_request_id, std::int64_t check_count);
std::int64_t enqueue_marketplace_batch_check_at(SQLite::Database& db, std::int64_t product_id,
                                                std::int64_t marketplace_id,
                                                const std::string& operation,
                                                const std::string& batch_request_id,
                                                std::int64_t check_count,
                                                const std::string& due_at);

// Whether a marketplace's batch status says the batch is still open: its Unicode lower case
// contains "pending", "submitted", "progress" or "created".
bool is_pending_batch_status(std::string_view status);

}  // namespace kalvento::core::jobs
