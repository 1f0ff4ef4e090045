#pragma once

#include <cstdint>
#include <string>

#include "core/database/connection.h"
#include "core/price_stock/change_summary.h"

namespace kalvento::core::price_stock {

// After a run of the feed source `source_id`, whose price and stock update policy is `policy`:
// counts the price and stock changes the run detected for the source's products (under
// "stock_only" only those that include stock) and, unless the policy is "report_only",
// queues the pending changes of the source's products that have no price and stock job pending
// or running, as queue_changed_products does, in one transaction. `jobs_queued_by_run` are the
// jobs the run queued beside its changes; the summary counts them with these.
PriceStockChangeSummary enqueue_changed_price_stock_jobs_after_import(
    const database::PoolHandle& db, std::int64_t source_id, const std::string& policy,
    const std::string& run_started_at, std::uint64_t jobs_queued_by_run);

}  // namespace kalvento::core::price_stock
