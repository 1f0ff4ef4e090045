#include "core/price_stock/after_import_jobs.h"

#include <SQLiteCpp/Statement.h>
#include <fmt/format.h>

#include <map>
#include <vector>

#include "core/job_queue/job_queue.h"
#include "core/job_queue/job_types.h"
#include "core/price_stock/change_rows.h"
#include "core/price_stock/job_payload.h"
#include "core/shared/timestamps.h"

namespace kalvento::core::price_stock {
namespace {

// The changes of the run, as a condition on `c` (product_changes) with its product `p`: the
// source's (?1), detected since the run started (?2), still pending, of the policy's types.
constexpr const char* kRunChangesAllTypes = R"sql(
p.xml_source_id = ?1 AND c.detected_at >= ?2 AND c.status = 'pending'
AND c.change_type IN ('price', 'stock', 'price_stock'))sql";
constexpr const char* kRunChangesWithStock = R"sql(
p.xml_source_id = ?1 AND c.detected_at >= ?2 AND c.status = 'pending'
AND c.change_type IN ('stock', 'price_stock'))sql";

struct Policy {
  bool report_only = false;
  const char* changes = kRunChangesAllTypes;
  const char* scope = "price_stock";
  const char* label = "fiyat ve stok";
};

Policy policy_of(const std::string& value) {
  if (value == "stock_only") return {false, kRunChangesWithStock, "stock_only", "sadece stok"};
  if (value == "report_only") return {true, kRunChangesAllTypes, nullptr, nullptr};
  return {};
}

}  // namespace

import::PriceStockChangeSummary enqueue_changed_price_stock_jobs_after_import(
    const database::PoolHandle& pool, const import::XmlSourceRecord& source,
    const std::string& run_started_at){
    const Policy policy = policy_of(source.price_stock_update_policy);
import::PriceStockChangeSummary summary;
std::vector<MissingStockZeroMarketplaceJobTarget> targets;
{
  database::PooledConnection db = pool->acquire();
  SQLite::Statement count(*db, fmt::format(R"sql(
SELECT COUNT(DISTINCT c.product_id), COUNT(*)
FROM product_changes c JOIN products p ON p.id = c.product_id
WHERE {})sql",
                                           policy.changes));
  count.bind(1, source.id);
  count.bind(2, run_started_at);
  count.executeStep();
  summary.changed_products = static_cast<std::uint64_t>(count.getColumn(0).getInt64());
  summary.changed_variants = static_cast<std::uint64_t>(count.getColumn(1).getInt64());
  if (summary.changed_products == 0) {
    summary.message = "Bu importta fiyat/stok değişimi bulunmadı.";
    return summary;
  }
  if (policy.report_only) {
    summary.message = fmt::format(
        "{} ürün / {} varyantta fiyat-stok değişimi bulundu; kaynak politikası gereği kuyruğa "
        "alınmadı.",
        summary.changed_products, summary.changed_variants);
    return summary;
  }
  SQLite::Statement query(*db, fmt::format(R"sql(
SELECT DISTINCT c.product_id, s.marketplace_id
FROM product_changes c JOIN products p ON p.id = c.product_id
JOIN product_marketplace_syncs s ON s.product_id = c.product_id
WHERE {}
ORDER BY c.product_id, s.marketplace_id)sql",
                                           policy.changes));
  query.bind(1, source.id);
  query.bind(2, run_started_at);
  while (query.executeStep()) {
    targets.push_back({query.getColumn(0).getInt64(), query.getColumn(1).getInt64()});
  }
}

const std::string now = shared::now_rfc3339();
// The job queued last for each product.
std::map<std::int64_t, std::int64_t> product_jobs;
for (const MissingStockZeroMarketplaceJobTarget& target : targets) {
  const std::string payload =
      sync_price_stock_payload(target, false, policy.scope, PayloadKeyOrder::Alphabetical);
  if (const auto job_id = job_queue::insert_job_unless_queued(
          pool, job_queue::kSyncPriceStockJob, job_queue::kPriceStockPriority, payload, "product",
          target.product_id, now)) {
    ++summary.marketplace_jobs_queued;
    product_jobs[target.product_id] = *job_id;
  }
}
if (!product_jobs.empty()) {
  database::PooledConnection db = pool->acquire();
  mark_import_changes_queued(*db, policy.changes, source.id, run_started_at, product_jobs, now);
}
summary.message = fmt::format(
    "{} ürün / {} varyantta fiyat-stok değişimi bulundu. {} pazaryeri job'u kuyruğa alındı. "
    "Politika: {}.",
    summary.changed_products, summary.changed_variants, summary.marketplace_jobs_queued,
    policy.label);
return summary;
}  // namespace kalvento::core::price_stock

}  // namespace kalvento::core::price_stock
