/*
 * Removes an XML source together with the rows that depend on it. Everything runs in one
 * transaction: the source's products are counted, then either block the deletion or are moved to
 * the manual source, after which the dependent rows and finally the source itself are deleted.
 */
#include "core/feeds/source_deletion.h"

#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>
#include <fmt/format.h>

#include "core/database/sql_values.h"
#include "core/job_queue/job_queue.h"
#include "core/products/manual_source.h"
#include "core/shared/json_fields.h"
#include "core/shared/timestamps.h"
#include "platform/user_error.h"

namespace kalvento::core::feeds {
namespace {

// Rows that point at the source go first, each table before the ones it points to.
constexpr const char* kDependentDeletes[] = {
    "DELETE FROM raw_import_items WHERE xml_source_id = ?1",
    "DELETE FROM import_batches WHERE xml_source_id = ?1",
    "DELETE FROM xml_field_mappings WHERE xml_source_id = ?1",
    "DELETE FROM xml_catalog_mappings WHERE xml_source_id = ?1",
    "DELETE FROM xml_rejected_options WHERE xml_source_id = ?1",
    job_queue::kDeleteJobsOfXmlSourceSql,
};

}  // namespace

void from_json(const nlohmann::json& in, DeleteXmlSourceRequest& request) {
  request.id = shared::required_field<std::int64_t>(in, "id");
  // A request that leaves the flag out means that the products are to be kept.
  request.delete_products = shared::optional_field<bool>(in, "delete_products").value_or(false);
}

std::int64_t delete_xml_source(const ProfileScope& profile, const DeleteXmlSourceRequest& request) {
  profile.ensure_catalog_owner();
  if (request.id < 1) throw UserError("Geçerli bir XML kaynağı seçilmeli.");
  database::PooledConnection db = profile.db->acquire();
  // Taking the write lock before the count keeps other writers from adding products between the
  // count and the deletes.
  SQLite::Transaction transaction(*db, SQLite::TransactionBehavior::IMMEDIATE);
  // A COUNT query without grouping returns one row even when nothing matches, so there is a value
  // to dereference.
  const std::int64_t products = *database::query_int64(
      *db, "SELECT COUNT(*) FROM products WHERE xml_source_id = ?1", request.id);
  if (products > 0) {
    if (request.delete_products) {
      throw UserError(fmt::format(
          "Bu XML kaynağına bağlı {} ürün var. Önce ürünleri silme işlemi tamamlanmalı.",
          products));
    }
    const std::string now = shared::now_rfc3339();
    // The supplier comes first because the manual source is ensured with its id. Both calls use
    // the transaction's connection, so a later failure undoes whatever they wrote.
    const std::int64_t supplier_id = products::ensure_manual_supplier(*db, now);
    const std::int64_t manual_source_id = products::ensure_manual_xml_source(*db, supplier_id, now);
    database::execute(
        *db, "UPDATE products SET xml_source_id = ?1, updated_at = ?2 WHERE xml_source_id = ?3",
        manual_source_id, now, request.id);
  }
  for (const char* sql : kDependentDeletes) database::execute(*db, sql, request.id);
  SQLite::Statement remove(*db, "DELETE FROM xml_sources WHERE id = ?1");
  remove.bind(1, request.id);
  // An id that matches no source gives 0 here; this is reported as the result, not as an error.
  const int deleted = remove.exec();
  transaction.commit();
  return deleted;
}

}  // namespace kalvento::core::feeds
