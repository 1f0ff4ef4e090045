/*
 * Evaluates one product's readiness for a marketplace and records the outcome. The marketplace
 * data comes from the profile's database, then the product and the rules' queries run in one read
 * transaction on the catalog. The result is stored only after that transaction and its connection
 * are gone.
 */
#include "core/publishing/readiness_check.h"

#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>

#include <nlohmann/json.hpp>

#include "core/database/catalog_reference_connection.h"
#include "core/database/sql_values.h"
#include "core/publishing/readiness_rules.h"

namespace kalvento::core::publishing {
namespace {

// An unknown id throws here, before any rule runs, so nothing is stored for it.
ProductReadinessRow read_product(SQLite::Database& catalog, std::int64_t product_id) {
  SQLite::Statement query(catalog, R"(
    SELECT id, name, description, brand, category_path, status FROM products WHERE id = ?1)");
  query.bind(1, product_id);
  if (!query.executeStep()) database::throw_row_not_found();
  return {query.getColumn(0).getInt64(),
          query.getColumn(1).getString(),
          database::optional_text(query.getColumn(2)),
          database::optional_text(query.getColumn(3)),
          database::optional_text(query.getColumn(4)),
          query.getColumn(5).getString()};
}

void store_readiness(const ProfileScope& profile, const ProductReadinessResult& result) {
  // Texts of the catalog reach the messages; one that is not valid UTF-8 is stored with the
  // replacement character rather than refused.
  const std::string missing_fields =
      nlohmann::json(result.missing_fields)
          .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  const database::CatalogReferenceConnection db(profile.db, profile.reads_main_catalog());
  // A plain insert: each check adds a row and leaves earlier ones as history.
  database::execute(*db, R"(
    INSERT INTO product_marketplace_readiness
      (marketplace_id, product_id, status, missing_fields, checked_at)
    VALUES (?1, ?2, ?3, ?4, ?5))",
                    result.marketplace_id, result.product_id, result.status, missing_fields,
                    result.checked_at);
}

}  // namespace

ProductReadinessResult check_product_readiness(const ProfileScope& profile,
                                               const CheckProductReadinessRequest& request) {
  const database::PoolHandle catalog_db = profile.catalog_db();
  ReadinessMarketplace marketplace = read_readiness_marketplace(profile.db, request.marketplace_id);
  ProductReadinessRules::Evaluation evaluation;
  {
    // The block ends the read transaction and returns the connection before the store step takes
    // its own, which matters when the catalog is the profile's database. The transaction only
    // reads, so leaving it without a commit loses nothing.
    database::PooledConnection catalog = catalog_db->acquire();
    // One read transaction for all the rules' queries: one snapshot of the catalog, and one
    // lock instead of one per statement.
    SQLite::Transaction reads(*catalog);
    const ProductReadinessRow product = read_product(*catalog, request.product_id);
    ProductReadinessRules rules(*catalog, std::move(marketplace));
    evaluation = rules.evaluate_product_readiness(product);
  }
  // A product imported from a marketplace still gets its answer, but no row.
  if (!evaluation.marketplace_import) store_readiness(profile, evaluation.result);
  return std::move(evaluation.result);
}

}  // namespace kalvento::core::publishing
