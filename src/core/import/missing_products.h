#pragma once

#include <cstdint>
#include <string>

#include "core/database/connection.h"
#include "core/import/import_result.h"
#include "core/import/xml_source_record.h"

namespace kalvento::core::import {

// After a run: marks the source's products and variants that the run did not see (last seen
// before `run_started_at`) as missing, and, unless the policy is "report_only", zeroes the stock
// of variants missing beyond the grace days (queueing a stock-zero job per marketplace of their
// products) and makes products missing beyond grace passive, as the source's switches say.
// Does nothing after a source's first import, after an empty feed, or when the feed shrank by
// more than the source's drop threshold. Each statement runs on its own; a failing one throws.
MissingProductSummary process_missing_products_after_import(const database::PoolHandle& db,
                                                            const XmlSourceRecord& source,
                                                            const std::string& run_started_at,
                                                            std::uint64_t feed_count,
                                                            std::uint64_t previous_product_count);

}  // namespace kalvento::core::import
