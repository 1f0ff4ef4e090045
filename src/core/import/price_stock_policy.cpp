/*
 * Counts the pending price and stock changes that an import run detected for one source, then
 * queues sync jobs for the changed products on the marketplaces they are linked to. The source's
 * policy text decides which change types count, what scope the job payload carries and whether
 * anything is queued at all. Counting and choosing targets come first, while the changes are still
 * pending; the jobs follow, and last the changes are marked as queued and written to the history.
 * The summary carries the counts and a message for the user on every path.
 */
#include "core/import/price_stock_policy.h"

#include <SQLiteCpp/Statement.h>
#include <fmt/format.h>

#include <map>
#include <vector>

#include "core/import/sync_price_stock_jobs.h"
#include "core/job_queue/job_queue.h"
#include "core/job_queue/job_types.h"
#include "core/shared/timestamps.h"

namespace kalvento::core::import {
namespace {

// The changes of the run, as a condition on `c` (product_changes) with its product `p`: the
// source's (?1), detected since the run started (?2), still pending, of the policy's types.
constexpr const char* kRunChangesAllTypes = R"sql(
p.xml_source_id = ?1 AND c.detected_at >= ?2 AND c.status = 'pending'
AND c.change_type IN ('price', 'stock', 'price_stock'))sql";
// Like the condition above, this is pasted into three statements, so each must name its tables `c`
// and `p`, keep ?1 and ?2 for the source and the start time, and number its own parameters from
// ?3.
constexpr const char* kRunChangesWithStock = R"sql(
p.xml_source_id = ?1 AND c.detected_at >= ?2 AND c.status = 'pending'
AND c.change_type IN ('stock', 'price_stock'))sql";

// The defaults describe the policy that syncs both price and stock.
struct Policy {
  bool report_only = false;
  const char* changes = kRunChangesAllTypes;
  const char* scope = "price_stock";
  const char* label = "fiyat ve stok";
};

// Any value other than the two named here, an empty one included, gets the defaults and so queues
// both kinds of change. The report-only policy has no scope or label because the function returns
// before it would read them.
Policy policy_of(const std::string& value) {
  if (value == "stock_only") return {false, kRunChangesWithStock, "stock_only", "sadece stok"};
  if (value == "report_only") return {true, kRunChangesAllTypes, nullptr, nullptr};
  return {};
}

}  // namespace

PriceStockChangeSummary enqueue_changed_price_stock_jobs_after_import(
    const database::PoolHandle& pool, const XmlSourceRecord& source,
    const std::string& run_started_at) {
  const Policy policy = policy_of(source.price_stock_update_policy);
  PriceStockChangeSummary summary;
  std::vector<MissingStockZeroMarketplaceJobTarget> targets;
  {
    // The block limits this connection to the reading part: the job inserts below are handed the
    // pool itself, not this connection.
    database::PooledConnection db = pool->acquire();
    // The first count is of products and the second of change rows: three changes on one product
    // give 1 and 3.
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
    // Comes before the policy test, so a report-only source without changes also gets the "none
    // found" message.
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
    // DISTINCT folds a product's several changes into one target per marketplace. The join drops
    // products without a marketplace link: they are in the counts above, but get no job and their
    // changes stay pending.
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

  // One time serves the jobs, the marks and the history rows of this call.
  const std::string now = shared::now_rfc3339();
  // The job queued last for each product.
  std::map<std::int64_t, std::int64_t> product_jobs;
  for (const MissingStockZeroMarketplaceJobTarget& target : targets) {
    const std::string payload = sync_price_stock_payload(target, false, policy.scope);
    // Without an id nothing was inserted, so the target is not counted. A product whose targets
    // all end that way is missing from product_jobs, and its changes are not marked below.
    if (const auto job_id = job_queue::insert_job_unless_queued(
            pool, job_queue::kSyncPriceStockJob, job_queue::kPriceStockPriority, payload, "product",
            target.product_id, now)) {
      ++summary.marketplace_jobs_queued;
      // Targets are ordered by marketplace, so for a product queued on marketplaces 2 and 5 the
      // job of 5 overwrites that of 2 and is the one its changes refer to.
      product_jobs[target.product_id] = *job_id;
    }
  }
  if (!product_jobs.empty()) {
    database::PooledConnection db = pool->acquire();
    // Uses the policy's condition again, so under "stock_only" a change of type 'price' stays
    // pending.
    SQLite::Statement mark(*db, fmt::format(R"sql(
UPDATE product_changes AS c
SET status = 'queued', processed_at = ?4, queued_job_id = ?5, queued_job_status = 'pending',
    queued_job_message = NULL, queued_job_updated_at = ?4
FROM products AS p
WHERE p.id = c.product_id AND c.product_id = ?3 AND {}
  AND EXISTS (SELECT 1 FROM product_marketplace_syncs s WHERE s.product_id = c.product_id))sql",
                                            policy.changes));
    SQLite::Statement history(*db, R"sql(
INSERT INTO product_change_price_stock_history
  (change_id, product_id, variant_id, job_id, marketplace_id, event_type, status, message,
   batch_id, batch_status, created_at)
SELECT id, product_id, variant_id, ?2, NULL, 'auto_queued', 'pending',
       'XML import sonrası fiyat/stok job''u otomatik kuyruğa alındı.', NULL, NULL, ?3
FROM product_changes
WHERE product_id = ?1 AND status = 'queued'
  AND change_type IN ('price', 'stock', 'price_stock')
ORDER BY id)sql");
    for (const auto& [product_id, job_id] : product_jobs) {
      mark.reset();
      mark.bind(1, source.id);
      mark.bind(2, run_started_at);
      mark.bind(3, product_id);
      mark.bind(4, now);
      mark.bind(5, job_id);
      // Must run before the history insert, which finds its rows by the status 'queued' that this
      // update sets.
      mark.exec();
      history.reset();
      history.bind(1, product_id);
      history.bind(2, job_id);
      history.bind(3, now);
      history.exec();
    }
  }
  summary.message = fmt::format(
      "{} ürün / {} varyantta fiyat-stok değişimi bulundu. {} pazaryeri job'u kuyruğa alındı. "
      "Politika: {}.",
      summary.changed_products, summary.changed_variants, summary.marketplace_jobs_queued,
      policy.label);
  return summary;
}

}  // namespace kalvento::core::import
