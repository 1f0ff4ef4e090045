#include "core/feeds/source_deletion.h"

#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>
#include <fmt/format.h>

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
    "DELETE FROM jobs WHERE related_entity_type = 'xml_source' AND related_entity_id = ?1",
};

int run_for_source(SQLite::Database& db, const char* sql, std::int64_t source_id) {
  SQLite::Statement statement(db, sql);
  statement.bind(1, source_id);
  return statement.exec();
}

}  // namespace

void from_json(const nlohmann::json& in, DeleteXmlSourceRequest& request) {
  request.id = shared::required_field<std::int64_t>(in, "id");
  request.delete_products = shared::optional_field<bool>(in, "delete_products").value_or(false);
}

std::int64_t delete_xml_source(const ProfileScope& profile, const DeleteXmlSourceRequest& request) {
  profile.ensure_catalog_owner();
  if (request.id < 1) throw UserError("Geçerli bir XML kaynağı seçilmeli.");
  database::PooledConnection db = profile.db->acquire();
  SQLite::Transaction transaction(*db, SQLite::TransactionBehavior::IMMEDIATE);
  SQLite::Statement count(*db, "SELECT COUNT(*) FROM products WHERE xml_source_id = ?1");
  count.bind(1, request.id);
  count.executeStep();
  const std::int64_t products = count.getColumn(0).getInt64();
  if (products > 0) {
    if (request.delete_products) {
      throw UserError(fmt::format(
          "Bu XML kaynağına bağlı {} ürün var. Önce ürünleri silme işlemi tamamlanmalı.",
          products));
    }
    const std::string now = shared::now_rfc3339();
    const std::int64_t supplier_id = products::ensure_manual_supplier(*db, now);
    const std::int64_t manual_source_id = products::ensure_manual_xml_source(*db, supplier_id, now);
    SQLite::Statement move(
        *db, "UPDATE products SET xml_source_id = ?1, updated_at = ?2 WHERE xml_source_id = ?3");
    move.bind(1, manual_source_id);
    move.bind(2, now);
    move.bind(3, request.id);
    move.exec();
  }
  for (const char* sql : kDependentDeletes) run_for_source(*db, sql, request.id);
  const int deleted = run_for_source(*db, "DELETE FROM xml_sources WHERE id = ?1", request.id);
  transaction.commit();
  return deleted;
}

}  // namespace kalvento::core::feeds
