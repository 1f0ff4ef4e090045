#include "core/import/missing_products.h"

#include <SQLiteCpp/Statement.h>
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "core/database/sql_values.h"
#include "core/job_queue/job_queue.h"
#include "core/job_queue/job_types.h"
#include "core/price_stock/job_payload.h"
#include "core/shared/timestamps.h"

namespace kalvento::core::import {
namespace {

// The products the feed names, as a JSON array for json_each: the statements below leave them
// and their variants alone.
std::string named_products_json(const std::set<std::int64_t>& ids) {
  std::string json = "[";
  for (const std::int64_t id : ids) {
    if (json.size() > 1) json.push_back(',');
    json += std::to_string(id);
  }
  return json + "]";
}

// Runs a statement with the source id as ?1, the two texts as ?2 and ?3 and the named products
// as ?4; answers the rows it changed.
int run_statement(SQLite::Database& db, const std::string& sql, std::int64_t source_id,
                  const std::string& first, const std::string& second, const std::string& named) {
  SQLite::Statement statement(db, sql);
  statement.bind(1, source_id);
  statement.bind(2, first);
  statement.bind(3, second);
  statement.bind(4, named);
  return statement.exec();
}

// The variants of each product that a run zeroed.
using ZeroedVariants = std::map<std::int64_t, std::vector<std::int64_t>>;

// Zeroes the source's variants missing beyond grace (making them passive when the switch says
// so), except those of products the feed names and those already zeroed by an earlier run:
// these stay at 0 and need nothing sent again.
ZeroedVariants zero_missing_variants(const database::PoolHandle& pool,
                                     const XmlSourceRecord& source, const std::string& cutoff,
                                     const std::string& now, const std::string& named) {
  database::PooledConnection db = pool->acquire();
  SQLite::Statement zero(*db, R"sql(
UPDATE product_variants
SET stock_quantity = 0, status = CASE WHEN ?3 = 1 THEN 'passive' ELSE status END,
    updated_at = ?4
WHERE product_id IN (SELECT id FROM products WHERE xml_source_id = ?1)
  AND product_id NOT IN (SELECT value FROM json_each(?5))
  AND missing_since IS NOT NULL AND missing_since <= ?2
  AND (stock_quantity <> 0 OR (?3 = 1 AND status <> 'passive'))
RETURNING product_id, id)sql");
  zero.bind(1, source.id);
  zero.bind(2, cutoff);
  zero.bind(3, source.missing_auto_passive);
  zero.bind(4, now);
  zero.bind(5, named);
  ZeroedVariants zeroed;
  while (zero.executeStep()) {
    zeroed[zero.getColumn(0).getInt64()].push_back(zero.getColumn(1).getInt64());
  }
  for (auto& [product, variants] : zeroed) std::sort(variants.begin(), variants.end());
  return zeroed;
}

// The marketplaces each product's stock-zero jobs go to.
using ProductMarketplaces = std::map<std::int64_t, std::vector<std::int64_t>>;

// Every marketplace each product is listed on.
ProductMarketplaces listed_marketplaces(const database::PoolHandle& pool,
                                        const ZeroedVariants& zeroed) {
  ProductMarketplaces listed;
  database::PooledConnection db = pool->acquire();
  SQLite::Statement marketplaces(*db, R"sql(
SELECT DISTINCT marketplace_id FROM product_marketplace_syncs WHERE product_id = ?1
ORDER BY marketplace_id)sql");
  for (const auto& [product, variants] : zeroed) {
    marketplaces.tryReset();
    marketplaces.bind(1, product);
    while (marketplaces.executeStep()) {
      listed[product].push_back(marketplaces.getColumn(0).getInt64());
    }
  }
  return listed;
}

// The managed publications of the source's products (but those the feed names) whose newest
// stock-zero job ended failed while the product still has variants missing beyond grace: those
// variants are at 0 already, so no later run zeroes them again, and without another send the
// marketplace goes on selling them.
ProductMarketplaces failed_stock_zero_sends(const database::PoolHandle& pool,
                                            std::int64_t source_id, const std::string& cutoff,
                                            const std::string& named) {
  ProductMarketplaces failed;
  database::PooledConnection db = pool->acquire();
  SQLite::Statement query(*db, R"sql(
SELECT j.related_entity_id, json_extract(j.payload, '$.marketplace_id')
FROM jobs j JOIN products p ON p.id = j.related_entity_id
WHERE p.xml_source_id = ?1 AND p.id NOT IN (SELECT value FROM json_each(?3))
  AND j.job_type = 'sync_price_stock' AND j.related_entity_type = 'product'
  AND j.status = 'failed' AND json_extract(j.payload, '$.force_stock_zero') = 1
  AND j.id = (SELECT MAX(k.id) FROM jobs k
              WHERE k.job_type = 'sync_price_stock' AND k.related_entity_type = 'product'
                AND k.related_entity_id = j.related_entity_id
                AND json_extract(k.payload, '$.force_stock_zero') = 1
                AND json_extract(k.payload, '$.marketplace_id') =
                    json_extract(j.payload, '$.marketplace_id'))
  AND EXISTS (SELECT 1 FROM product_variants v
              WHERE v.product_id = p.id AND v.missing_since IS NOT NULL AND v.missing_since <= ?2)
  AND NOT EXISTS (SELECT 1 FROM product_marketplace_syncs s
                  WHERE s.product_id = p.id
                    AND s.marketplace_id = json_extract(j.payload, '$.marketplace_id')
                    AND s.is_managed = 0)
ORDER BY j.related_entity_id, 2)sql");
  query.bind(1, source_id);
  query.bind(2, cutoff);
  query.bind(3, named);
  while (query.executeStep()) {
    failed[query.getColumn(0).getInt64()].push_back(query.getColumn(1).getInt64());
  }
  return failed;
}

// The variants of each product missing beyond grace.
ZeroedVariants variants_missing_beyond_grace(const database::PoolHandle& pool,
                                             const ProductMarketplaces& products,
                                             const std::string& cutoff) {
  ZeroedVariants missing;
  database::PooledConnection db = pool->acquire();
  SQLite::Statement query(*db, R"sql(
SELECT id FROM product_variants
WHERE product_id = ?1 AND missing_since IS NOT NULL AND missing_since <= ?2 ORDER BY id)sql");
  for (const auto& [product, marketplaces] : products) {
    query.tryReset();
    query.bind(1, product);
    query.bind(2, cutoff);
    while (query.executeStep()) missing[product].push_back(query.getColumn(0).getInt64());
  }
  return missing;
}

// Queues a stock-zero job on each of the given marketplaces of each product with zeroed variants:
// for the whole product when all its variants left the feed, else for the zeroed variants alone,
// so that the sizes still in the feed stay on sale. Answers the jobs inserted.
std::uint64_t queue_stock_zero_jobs(const database::PoolHandle& pool, const ZeroedVariants& zeroed,
                                    const ProductMarketplaces& marketplaces,
                                    const std::string& cutoff, const std::string& now) {
  std::vector<price_stock::MissingStockZeroMarketplaceJobTarget> targets;
  {
    database::PooledConnection db = pool->acquire();
    SQLite::Statement remaining(*db, R"sql(
SELECT COUNT(*) FROM product_variants
WHERE product_id = ?1 AND (missing_since IS NULL OR missing_since > ?2))sql");
    for (const auto& [product, variants] : zeroed) {
      const auto listed = marketplaces.find(product);
      if (listed == marketplaces.end()) continue;
      remaining.tryReset();
      remaining.bind(1, product);
      remaining.bind(2, cutoff);
      remaining.executeStep();
      const bool whole_product = remaining.getColumn(0).getInt64() == 0;
      for (const std::int64_t marketplace : listed->second) {
        targets.push_back(
            {product, marketplace, whole_product ? std::vector<std::int64_t>{} : variants});
      }
    }
  }
  std::uint64_t queued = 0;
  for (const price_stock::MissingStockZeroMarketplaceJobTarget& target : targets) {
    const std::string payload = price_stock::sync_price_stock_payload(
        target, true, std::nullopt, price_stock::PayloadKeyOrder::Alphabetical);
    if (job_queue::insert_job_unless_queued(pool, job_queue::kSyncPriceStockJob,
                                            job_queue::kPriceStockPriority, payload, "product",
                                            target.product_id, now)) {
      ++queued;
    }
  }
  return queued;
}

}  // namespace

MissingProductSummary process_missing_products_after_import(const database::PoolHandle& pool,
                                                            const XmlSourceRecord& source,
                                                            const std::string& run_started_at,
                                                            const FeedReach& feed,
                                                            std::uint64_t previous_product_count) {
  MissingProductSummary summary;
  summary.previous_product_count = previous_product_count;
  summary.xml_product_count = feed.read;
  if (previous_product_count == 0) {
    summary.message = "İlk import olduğu için eksik ürün kontrolü uygulanmadı.";
    return summary;
  }
  if (feed.read == 0) {
    summary.safety_blocked = true;
    summary.message = "XML boş geldiği için eksik ürünlerde otomatik işlem yapılmadı.";
    return summary;
  }
  if (feed.reached_products == 0) {
    summary.safety_blocked = true;
    summary.message =
        "XML'deki kayıtların hiçbiri kataloğa aktarılamadığı için eksik ürünlerde otomatik işlem "
        "yapılmadı.";
    return summary;
  }
  // Products against products, and only those of the catalog that records reached: a feed most
  // of whose records failed has dropped as far as the catalog can tell, one that lists each
  // variant as a row of its own has not grown by its rows, and one whose products all came new
  // has not kept the old ones.
  const double threshold = source.missing_drop_threshold_percent;
  const double floor_count =
      std::floor(static_cast<double>(previous_product_count) * (1.0 - threshold / 100.0));
  if (floor_count > static_cast<double>(feed.reached_existing_products)) {
    summary.safety_blocked = true;
    summary.message = fmt::format(
        "XML ürün sayısı önceki başarılı import'a göre %{:.0f}+ düştüğü için otomatik pasife "
        "alma durduruldu.",
        threshold);
    return summary;
  }

  // Rows the run did not see: never seen, or last seen before the run started; not of a product
  // the feed names.
  const std::string named = named_products_json(feed.named_products);
  {
    database::PooledConnection db = pool->acquire();
    summary.missing_products = *database::query_int64(*db, R"sql(
SELECT COUNT(*) FROM products
WHERE xml_source_id = ?1 AND (last_seen_at IS NULL OR last_seen_at < ?2)
  AND id NOT IN (SELECT value FROM json_each(?3)))sql",
                                                      source.id, run_started_at, named);
    summary.missing_variants = *database::query_int64(*db, R"sql(
SELECT COUNT(*) FROM product_variants v JOIN products p ON p.id = v.product_id
WHERE p.xml_source_id = ?1 AND (v.last_seen_at IS NULL OR v.last_seen_at < ?2)
  AND p.id NOT IN (SELECT value FROM json_each(?3)))sql",
                                                      source.id, run_started_at, named);
  }
  if (summary.missing_products == 0 && summary.missing_variants == 0) {
    summary.message = "Bu importta XML'de kaybolan ürün veya varyant bulunmadı.";
    return summary;
  }

  const std::string now = shared::now_rfc3339();
  {
    database::PooledConnection db = pool->acquire();
    run_statement(*db, R"sql(
UPDATE products
SET missing_since = COALESCE(missing_since, ?3), missing_count = missing_count + 1,
    missing_last_checked_at = ?3, updated_at = ?3
WHERE xml_source_id = ?1 AND (last_seen_at IS NULL OR last_seen_at < ?2)
  AND id NOT IN (SELECT value FROM json_each(?4)))sql",
                  source.id, run_started_at, now, named);
    run_statement(*db, R"sql(
UPDATE product_variants
SET missing_since = COALESCE(missing_since, ?3), missing_count = missing_count + 1,
    missing_last_checked_at = ?3, updated_at = ?3
WHERE product_id IN (SELECT id FROM products WHERE xml_source_id = ?1)
  AND product_id NOT IN (SELECT value FROM json_each(?4))
  AND (last_seen_at IS NULL OR last_seen_at < ?2))sql",
                  source.id, run_started_at, now, named);
  }
  if (source.missing_product_policy == "report_only") {
    summary.message =
        "Eksik ürünler raporlandı; kaynak politikası gereği otomatik işlem yapılmadı.";
    return summary;
  }

  const auto grace = std::chrono::days(std::max<std::int64_t>(source.missing_grace_days, 0));
  const std::string cutoff = shared::rfc3339_utc(shared::now() - grace);
  if (source.missing_send_stock_zero == 1) {
    const ZeroedVariants zeroed = zero_missing_variants(pool, source, cutoff, now, named);
    for (const auto& [product, variants] : zeroed) summary.stock_zero_variants += variants.size();
    summary.marketplace_jobs_queued =
        queue_stock_zero_jobs(pool, zeroed, listed_marketplaces(pool, zeroed), cutoff, now);
    // A stock-zero send that failed is sent again, once a run, until it goes through.
    const ProductMarketplaces failed = failed_stock_zero_sends(pool, source.id, cutoff, named);
    summary.marketplace_jobs_queued += queue_stock_zero_jobs(
        pool, variants_missing_beyond_grace(pool, failed, cutoff), failed, cutoff, now);
  }
  if (source.missing_auto_passive == 1) {
    database::PooledConnection db = pool->acquire();
    summary.passive_products =
        static_cast<std::uint64_t>(run_statement(*db, R"sql(
UPDATE products SET status = 'passive', updated_at = ?3
WHERE xml_source_id = ?1 AND missing_since IS NOT NULL AND missing_since <= ?2
  AND id NOT IN (SELECT value FROM json_each(?4)))sql",
                                                 source.id, cutoff, now, named));
  }
  summary.message = fmt::format(
      "{} ürün / {} varyant XML'de görülmedi. {} ürün pasife alındı, {} varyantın stoğu "
      "sıfırlandı, {} pazaryeri stok güncelleme job'u kuyruğa alındı.",
      summary.missing_products, summary.missing_variants, summary.passive_products,
      summary.stock_zero_variants, summary.marketplace_jobs_queued);
  return summary;
}

}  // namespace kalvento::core::import
