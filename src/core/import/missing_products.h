#pragma once

#include <cstdint>
#include <set>
#include <string>

#include "core/database/connection.h"
#include "core/import/import_result.h"
#include "core/import/xml_source_record.h"

namespace kalvento::core::import {

// What a run's feed brought, as the missing-product policy counts it.
struct FeedReach {
  std::uint64_t read = 0;  // records read from the feed
  // The products that records which reached the catalog (created or updated) were written to:
  // a feed of one row per variant reaches one product with several records.
  std::uint64_t reached_products = 0;
  // Of those, the ones the catalog held before the run: what the drop guard weighs, since new
  // products (a renamed group element makes one of every row) say nothing of the old ones.
  std::uint64_t reached_existing_products = 0;
  // The source's products that records which failed or were skipped still name: the feed lists
  // them.
  std::set<std::int64_t> named_products;
};

// After a run: marks the source's products and variants that the run did not see (last seen
// before `run_started_at`) as missing, and, unless the policy is "report_only", zeroes the stock
// of variants missing beyond the grace days, once (queueing a stock-zero job per marketplace of
// their products, for those variants alone when the product keeps others in the feed; a
// publication whose last stock-zero send failed gets another), and makes products missing beyond
// grace passive, as the source's switches say.
// Products the feed names leave this alone with their variants, as if seen. Does nothing after a
// source's first import, after an empty feed, after a feed none of whose records reached the
// catalog, or when the products it had that it reached are fewer than the source's drop
// threshold allows of them, so that a feed whose records fail cannot empty the catalog. Each
// statement runs on its own; a failing one throws.
MissingProductSummary process_missing_products_after_import(const database::PoolHandle& db,
                                                            const XmlSourceRecord& source,
                                                            const std::string& run_started_at,
                                                            const FeedReach& feed,
                                                            std::uint64_t previous_product_count);

}  // namespace kalvento::core::import
