#include "core/import/sync_price_stock_jobs.h"

#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>

#include <nlohmann/json.hpp>

namespace kalvento::core::import {

std::string sync_price_stock_payload(const MissingStockZeroMarketplaceJobTarget& target,
                                     bool force_stock_zero, std::optional<std::string_view> scope) {
  // nlohmann::json keeps its keys sorted.
  nlohmann::json payload = {{"force_stock_zero", force_stock_zero},
                            {"marketplace_id", target.marketplace_id},
                            {"product_id", target.product_id}};
  if (scope) payload["scope"] = *scope;
  return payload.dump();
}

std::optional<std::int64_t> insert_sync_price_stock_job_if_absent(const database::PoolHandle& db,
                                                                  std::int64_t product_id,
                                                                  const std::string& payload,
                                                                  const std::string& now) {
  database::PooledConnection connection = db->acquire();
  SQLite::Transaction transaction(*connection, SQLite::TransactionBehavior::IMMEDIATE);
  SQLite::Statement count(*connection, R"sql(
SELECT COUNT(*) FROM jobs
WHERE job_type = 'sync_price_stock' AND status IN ('pending', 'running')
  AND related_entity_type = 'product' AND related_entity_id = ?1 AND payload = ?2)sql");
  count.bind(1, product_id);
  count.bind(2, payload);
  count.executeStep();
  if (count.getColumn(0).getInt64() > 0) return std::nullopt;
  SQLite::Statement insert(*connection, R"sql(
INSERT INTO jobs (job_type, status, priority, payload, related_entity_type, related_entity_id,
                  next_run_at, created_at, updated_at)
VALUES ('sync_price_stock', 'pending', 70, ?1, 'product', ?2, ?3, ?3, ?3))sql");
  insert.bind(1, payload);
  insert.bind(2, product_id);
  insert.bind(3, now);
  insert.exec();
  const std::int64_t job_id = connection->getLastInsertRowid();
  transaction.commit();
  return job_id;
}

}  // namespace kalvento::core::import
