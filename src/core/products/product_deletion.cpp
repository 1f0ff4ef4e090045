#include "core/products/product_deletion.h"

#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>

#include <algorithm>
#include <array>
#include <iterator>
#include <optional>

#include "core/job_queue/job_queue.h"
#include "core/price_stock/change_rows.h"
#include "core/price_stock/closed_sales.h"
#include "core/shared/json_fields.h"
#include "platform/user_error.h"

namespace kalvento::core::products {
namespace {

struct CascadeStep {
  const char* guard_table;  // the step runs only when this table exists; null: always
  const char* sql;          // ?1 is the product id
};

// Rows that point at the product go first: order lines keep their place with the product and
// variant emptied; history rows go with their changes through the change reference's cascade.
constexpr std::array<CascadeStep, 12> kCascade{{
    {"marketplace_order_items", R"(
      UPDATE marketplace_order_items SET variant_id = NULL
      WHERE variant_id IN (SELECT id FROM product_variants WHERE product_id = ?1))"},
    {"marketplace_order_items",
     "UPDATE marketplace_order_items SET product_id = NULL WHERE product_id = ?1"},
    // Changes go before jobs: their price/stock history rows (deleted with them) may name the
    // product's own jobs, and a job named by a history row cannot be deleted.
    {nullptr, price_stock::kDeleteChangesOfProductSql},
    {"jobs", job_queue::kDeleteJobsOfProductSql},
    {"product_marketplace_syncs", "DELETE FROM product_marketplace_syncs WHERE product_id = ?1"},
    {"product_marketplace_readiness",
     "DELETE FROM product_marketplace_readiness WHERE product_id = ?1"},
    // A listing link describes only the product (and its variant) it ties to a marketplace
    // listing; without the product it has nothing to say.
    {"marketplace_variant_links", R"(
      DELETE FROM marketplace_variant_links
      WHERE product_id = ?1
         OR variant_id IN (SELECT id FROM product_variants WHERE product_id = ?1))"},
    {"app_settings", price_stock::kDeleteClosedSalesOfProductSql},
    {nullptr, "DELETE FROM product_snapshots WHERE product_id = ?1"},
    {nullptr, "DELETE FROM product_images WHERE product_id = ?1"},
    {nullptr, "DELETE FROM product_variants WHERE product_id = ?1"},
    {nullptr, "DELETE FROM products WHERE id = ?1"},
}};

// The statements of one cascade call, prepared once on its connection and reused per product.
// A step's statement is prepared on its first run, so one naming a missing table never is.
// Whether a guarded table exists is looked up once per call: the call runs in one transaction
// that changes no table's existence.
class Cascade {
 public:
  explicit Cascade(SQLite::Database& db)
      : db_(db),
        product_exists_(db, "SELECT COUNT(*) FROM products WHERE id = ?1"),
        table_exists_(db, "SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = ?1") {
  }

  // Answers the product rows deleted: 0 for an id of no product, else 1.
  std::int64_t delete_product(std::int64_t product_id) {
    if (count(product_exists_, product_id) == 0) return 0;
    int deleted = 0;
    for (std::size_t i = 0; i < kCascade.size(); ++i) {
      const CascadeStep& step = kCascade[i];
      if (step.guard_table != nullptr) {
        execute_if_table_exists(step.guard_table, i, product_id);
      } else {
        deleted = execute(i, product_id);
      }
    }
    return deleted;
  }

 private:
  void execute_if_table_exists(const char* table, std::size_t step, std::int64_t product_id) {
    std::optional<bool>& exists = guard_exists_[step];
    if (!exists) {
      table_exists_.reset();
      table_exists_.bind(1, table);
      table_exists_.executeStep();
      exists = table_exists_.getColumn(0).getInt64() != 0;
    }
    if (*exists) execute(step, product_id);
  }

  // Runs one step for the product and answers the rows it changed.
  int execute(std::size_t step, std::int64_t product_id) {
    std::optional<SQLite::Statement>& statement = statements_[step];
    if (!statement) statement.emplace(db_, kCascade[step].sql);
    statement->reset();
    statement->bind(1, product_id);
    return statement->exec();
  }

  static std::int64_t count(SQLite::Statement& query, std::int64_t id) {
    query.reset();
    query.bind(1, id);
    query.executeStep();
    return query.getColumn(0).getInt64();
  }

  SQLite::Database& db_;
  SQLite::Statement product_exists_;
  SQLite::Statement table_exists_;
  std::array<std::optional<SQLite::Statement>, kCascade.size()> statements_;
  std::array<std::optional<bool>, kCascade.size()> guard_exists_;
};

}  // namespace

void from_json(const nlohmann::json& in, DeleteProductsRequest& request) {
  request.ids = shared::required_integer_list(in, "ids");
}

void from_json(const nlohmann::json& in, DeleteProductsByXmlSourceRequest& request) {
  request.xml_source_id = shared::required_field<std::int64_t>(in, "xml_source_id");
}

void to_json(nlohmann::ordered_json& out, const DeleteProductsResult& result) {
  out = nlohmann::ordered_json{{"deleted_count", result.deleted_count}};
}

DeleteProductsResult delete_products(const ProfileScope& profile,
                                     const DeleteProductsRequest& request) {
  profile.ensure_catalog_owner();
  std::vector<std::int64_t> ids;
  std::copy_if(request.ids.begin(), request.ids.end(), std::back_inserter(ids),
               [](std::int64_t id) { return id >= 1; });
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  if (ids.empty()) throw UserError("Silinecek ürün seçilmeli.");
  return {delete_product_ids(profile.db, ids)};
}

DeleteProductsResult delete_products_by_xml_source(
    const ProfileScope& profile, const DeleteProductsByXmlSourceRequest& request) {
  profile.ensure_catalog_owner();
  if (request.xml_source_id <= 0) throw UserError("Geçerli bir XML kaynağı seçilmeli.");
  const database::PoolHandle pool = profile.db;
  std::vector<std::int64_t> ids;
  {
    database::PooledConnection db = pool->acquire();
    SQLite::Statement query(*db,
                            "SELECT id FROM products WHERE xml_source_id = ?1 ORDER BY id ASC");
    query.bind(1, request.xml_source_id);
    while (query.executeStep()) ids.push_back(query.getColumn(0).getInt64());
  }
  if (ids.empty()) return {0};
  return {delete_product_ids(pool, ids)};
}

std::int64_t delete_product_ids(const database::PoolHandle& pool,
                                const std::vector<std::int64_t>& ids) {
  database::PooledConnection db = pool->acquire();
  // Taken for writing from the start: a transaction that first reads and then writes could be
  // refused at once, without waiting, when another connection wrote in between.
  SQLite::Transaction transaction(*db, SQLite::TransactionBehavior::IMMEDIATE);
  std::int64_t deleted = 0;
  {
    Cascade cascade(*db);
    for (const std::int64_t id : ids) deleted += cascade.delete_product(id);
  }
  transaction.commit();
  return deleted;
}

}  // namespace kalvento::core::products
