#pragma once

#include <string>

#include "core/database/connection.h"
#include "core/import/import_result.h"
#include "core/import/xml_source_record.h"

namespace kalvento::core::price_stock {

// After a run: counts the pending price and stock changes the run detected for the source's
// products (under "stock_only" only those that include stock) and, unless the policy is
// "report_only", queues one `sync_price_stock` job per changed product and marketplace it is
// listed on, marks the product's changes queued with its last job and writes their history.
// Each statement runs on its own; a failing one throws.
import::PriceStockChangeSummary enqueue_changed_price_stock_jobs_after_import(
    const database::PoolHandle& db, const import::XmlSourceRecord& source,
    const std::string& run_started_at);

}  // namespace kalvento::core::price_stock
