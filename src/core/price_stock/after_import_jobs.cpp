#include "core/price_stock/after_import_jobs.h"

#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>
#include <fmt/format.h>

#include <set>

#include "core/price_stock/change_jobs.h"
#include "core/shared/timestamps.h"

namespace kalvento::core::price_stock {
namespace {

// The pending changes of the source's products whose product has no price and stock job pending
// or running: older changes whose job was never written (a crash between the two before they
// shared a transaction), which no later run would queue, since a run queues what it detects.
std::set<std::int64_t> products_with_unsent_changes(SQLite::Database& db,
                                                    const PriceStockPolicy& policy,
                                                    std::int64_t source_id) {
  SQLite::Statement query(db, fmt::format(R"sql(
SELECT DISTINCT c.product_id
FROM product_changes c JOIN products p ON p.id = c.product_id
WHERE p.xml_source_id = ?1 AND c.status = 'pending' AND {}
  AND NOT EXISTS (SELECT 1 FROM jobs j
                  WHERE j.related_entity_type = 'product' AND j.related_entity_id = c.product_id
                    AND j.job_type = 'sync_price_stock' AND j.status IN ('pending', 'running')))sql",
                                          policy.change_types));
  query.bind(1, source_id);
  std::set<std::int64_t> ids;
  while (query.executeStep()) ids.insert(query.getColumn(0).getInt64());
  return ids;
}

}  // namespace

PriceStockChangeSummary enqueue_changed_price_stock_jobs_after_import(
    const database::PoolHandle& pool, std::int64_t source_id, const std::string& policy_value,
    const std::string& run_started_at, std::uint64_t jobs_queued_by_run) {
  const PriceStockPolicy policy = price_stock_policy_of(policy_value);
  PriceStockChangeSummary summary;
  database::PooledConnection db = pool->acquire();
  {
    // The run's changes: detected since it started, still pending or handled since then (the
    // run queues its changes as it writes them).
    SQLite::Statement count(*db, fmt::format(R"sql(
SELECT COUNT(DISTINCT c.product_id), COUNT(*)
FROM product_changes c JOIN products p ON p.id = c.product_id
WHERE p.xml_source_id = ?1 AND c.detected_at >= ?2 AND {}
  AND (c.status = 'pending' OR c.processed_at >= ?2))sql",
                                             policy.change_types));
    count.bind(1, source_id);
    count.bind(2, run_started_at);
    count.executeStep();
    summary.changed_products = static_cast<std::uint64_t>(count.getColumn(0).getInt64());
    summary.changed_variants = static_cast<std::uint64_t>(count.getColumn(1).getInt64());
  }
  if (policy.report_only) {
    if (summary.changed_products == 0) {
      summary.message = "Bu importta fiyat/stok değişimi bulunmadı.";
      return summary;
    }
    summary.message = fmt::format(
        "{} ürün / {} varyantta fiyat-stok değişimi bulundu; kaynak politikası gereği kuyruğa "
        "alınmadı.",
        summary.changed_products, summary.changed_variants);
    return summary;
  }
  summary.marketplace_jobs_queued = jobs_queued_by_run;
  {
    SQLite::Transaction transaction(*db, SQLite::TransactionBehavior::IMMEDIATE);
    summary.marketplace_jobs_queued += queue_changed_products(
        *db, policy, products_with_unsent_changes(*db, policy, source_id), shared::now_rfc3339());
    transaction.commit();
  }
  if (summary.changed_products == 0 && summary.marketplace_jobs_queued == 0) {
    summary.message = "Bu importta fiyat/stok değişimi bulunmadı.";
    return summary;
  }
  summary.message = fmt::format(
      "{} ürün / {} varyantta fiyat-stok değişimi bulundu. {} pazaryeri job'u kuyruğa alındı. "
      "Politika: {}.",
      summary.changed_products, summary.changed_variants, summary.marketplace_jobs_queued,
      policy.label);
  return summary;
}

}  // namespace kalvento::core::price_stock
