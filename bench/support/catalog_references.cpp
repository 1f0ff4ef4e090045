/*
 * Adds dependent rows to a catalog directly in SQLite, then times the running program as it
 * deletes products. The rows come from INSERT ... SELECT statements, so their number follows the
 * catalog's size. Both functions rely on one id rule: links go to products whose id ends in 5, and
 * the deletion picks even ids. Those ids are computed, not queried, so products must be numbered
 * from 1 to `products` without gaps.
 */
#include "support/catalog_references.h"

#include <SQLiteCpp/Transaction.h>
#include <fmt/format.h>

#include <stdexcept>
#include <vector>

#include "support/command_timing.h"

namespace kalvento::bench {

void add_catalog_references(SQLite::Database& db) {
  SQLite::Transaction transaction(db);
  // The order matters: the history rows are selected from product_changes, which the statement
  // before fills. An order takes its product's id as its own, so the order line can use p.id as
  // order_id.
  db.exec(R"(
    INSERT INTO product_snapshots (product_id, variant_id, snapshot_type, data_hash,
                                   snapshot_payload, created_at)
      SELECT product_id, id, 'import', 'h', '{}', 't' FROM product_variants;
    INSERT INTO jobs (job_type, related_entity_type, related_entity_id, created_at, updated_at)
      SELECT 'sync_price_stock', 'product', id, 't', 't' FROM products WHERE id % 10 = 0;
    INSERT INTO product_changes (product_id, variant_id, change_type, detected_at)
      SELECT product_id, id, 'price', 't' FROM product_variants WHERE id % 10 = 0;
    INSERT INTO product_change_price_stock_history (change_id, product_id, variant_id, event_type,
                                                    status, created_at)
      SELECT id, product_id, variant_id, 'queued', 'pending', 't' FROM product_changes;
    INSERT INTO marketplace_orders (id, marketplace_id, marketplace_code, marketplace_order_id,
                                    status, created_at, updated_at)
      SELECT id, 1, 'trendyol', 'O-' || id, 'Delivered', 't', 't' FROM products
      WHERE id % 20 = 0;
    INSERT INTO marketplace_order_items (order_id, product_id, variant_id, product_name,
                                         created_at)
      SELECT p.id, p.id, (SELECT MIN(id) FROM product_variants WHERE product_id = p.id), p.name,
             't'
      FROM products p WHERE p.id % 20 = 0;
    INSERT INTO product_marketplace_readiness (marketplace_id, product_id, status, checked_at)
      SELECT 1, id, 'ready', 't' FROM products WHERE id % 3 = 0;
    INSERT INTO marketplace_variant_links (marketplace_id, marketplace_code, product_id,
                                           variant_id, external_product_id, created_at,
                                           updated_at)
      SELECT 1, 'trendyol', product_id, id, 'E-' || id, 't', 't' FROM product_variants
      WHERE product_id % 10 = 5;)");
  // Without this the Transaction's destructor rolls back every insert.
  transaction.commit();
}

void time_product_deletion(const SpawnedApp& app, httplib::Client& client, std::int64_t products,
                           int count) {
  constexpr double kTargetMs = 300;
  // Ids go down in steps of products / count: 10 products and a count of 3 give 10, 7 rounded to
  // 6, and 4. `count` may be at most half of `products`, since a step of 1 rounds 9 and 8 to the
  // same id.
  std::vector<std::int64_t> ids;
  // Even ids only: a product with a marketplace link cannot be deleted, and only odd ones have one.
  for (int i = 0; i < count; ++i) ids.push_back((products - i * (products / count)) / 2 * 2);
  const nlohmann::json answer =
      time_single_call(app, client,
                       {fmt::format("delete_products, {} of {} products", count, products),
                        "delete_products",
                        {{"request", {{"ids", ids}}}},
                        kTargetMs});
  if (answer["deleted_count"] != count) throw std::runtime_error("not every product was deleted");
}

}  // namespace kalvento::bench
