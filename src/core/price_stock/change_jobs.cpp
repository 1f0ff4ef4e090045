/*
 * Queues sync jobs for the changed products under a source's policy. The policy supplies one SQL
 * condition that is used twice, first to select the pending changes and then to mark them, with
 * the job inserts in between. It opens no transaction of its own and relies on the caller's.
 */
#include "core/price_stock/change_jobs.h"

#include <SQLiteCpp/Statement.h>
#include <fmt/format.h>

#include <map>
#include <nlohmann/json.hpp>
#include <vector>

#include "core/job_queue/job_queue.h"
#include "core/job_queue/job_types.h"
#include "core/price_stock/change_rows.h"
#include "core/price_stock/job_payload.h"

namespace kalvento::core::price_stock {

PriceStockPolicy price_stock_policy_of(const std::string& value) {
  if (value == "stock_only") {
    return {false, "c.change_type IN ('stock', 'price_stock')", "stock_only", "sadece stok"};
  }
  // Only the first member is given; the others keep the defaults of the struct.
  if (value == "report_only") return {true};
  return {};
}

std::uint64_t queue_changed_products(SQLite::Database& db, const PriceStockPolicy& policy,
                                     const std::set<std::int64_t>& product_ids,
                                     const std::string& now) {
  if (policy.report_only || product_ids.empty()) return 0;
  std::vector<MissingStockZeroMarketplaceJobTarget> targets;
  {
    // The targets are read to the end and the statement is finalized before the first job is
    // inserted.
    SQLite::Statement query(db, fmt::format(R"sql(
SELECT DISTINCT c.product_id, s.marketplace_id
FROM product_changes c JOIN product_marketplace_syncs s ON s.product_id = c.product_id
WHERE c.product_id IN (SELECT value FROM json_each(?1)) AND c.status = 'pending' AND {}
ORDER BY c.product_id, s.marketplace_id)sql",
                                            policy.change_types));
    // The ids travel as one JSON array, so {3, 8} is bound as "[3,8]" and the SQL text does not
    // depend on their number.
    query.bind(1, nlohmann::json(product_ids).dump());
    while (query.executeStep()) {
      targets.push_back({query.getColumn(0).getInt64(), query.getColumn(1).getInt64()});
    }
  }
  std::uint64_t queued = 0;
  // The job queued last for each product.
  std::map<std::int64_t, std::int64_t> product_jobs;
  for (const MissingStockZeroMarketplaceJobTarget& target : targets) {
    const std::string payload =
        sync_price_stock_payload(target, false, policy.scope, PayloadKeyOrder::Alphabetical);
    if (const auto job_id = job_queue::insert_job_unless_queued(
            db, job_queue::kSyncPriceStockJob, job_queue::kPriceStockPriority, payload, "product",
            target.product_id, now)) {
      ++queued;
      product_jobs[target.product_id] = *job_id;
    }
  }
  // Products whose jobs were all duplicates are missing from this map.
  mark_changes_auto_queued(db, policy.change_types, product_jobs, now);
  return queued;
}

}  // namespace kalvento::core::price_stock
