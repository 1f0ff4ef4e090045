/*
 * Answers the ids of the one supplier and one source that hand-entered products hang under,
 * inserting each when its look-up finds no row. The supplier is resolved first, as its id goes
 * into a new source row. Look-up and insert are separate statements, so the caller's write
 * transaction is what keeps two callers from both inserting.
 */
#include "core/products/manual_source.h"

#include <SQLiteCpp/Statement.h>

namespace kalvento::core::products {
namespace {

// Look-up key of the supplier; the name below is only written on insert.
constexpr const char* kManualSupplierCode = "manual";
constexpr const char* kManualSupplierName = "Manuel Ürün";
constexpr const char* kManualSourceType = "manual";
// Part of the source's look-up key together with the type, so changing either makes existing rows
// go unfound and a second source appear.
constexpr const char* kManualSourceName = "Manuel Giriş";

}  // namespace

std::int64_t ensure_manual_supplier(SQLite::Database& db, const std::string& now) {
  SQLite::Statement find(db, "SELECT id FROM suppliers WHERE code = ?1 ORDER BY id LIMIT 1");
  find.bind(1, kManualSupplierCode);
  // An existing row is answered without looking at is_active or updating it; among several the
  // lowest id wins.
  if (find.executeStep()) return find.getColumn(0).getInt64();

  SQLite::Statement insert(db, R"(
    INSERT INTO suppliers (name, code, is_active, created_at, updated_at)
    VALUES (?1, ?2, 1, ?3, ?3))");
  insert.bind(1, kManualSupplierName);
  insert.bind(2, kManualSupplierCode);
  insert.bind(3, now);
  insert.exec();
  return db.getLastInsertRowid();
}

std::int64_t ensure_manual_xml_source(SQLite::Database& db, std::int64_t supplier_id,
                                      const std::string& now) {
  // Found by type and name alone: the supplier it hangs under does not matter.
  SQLite::Statement find(
      db, "SELECT id FROM xml_sources WHERE source_type = ?1 AND name = ?2 ORDER BY id LIMIT 1");
  find.bind(1, kManualSourceType);
  find.bind(2, kManualSourceName);
  if (find.executeStep()) return find.getColumn(0).getInt64();

  // Only this branch uses supplier_id.
  SQLite::Statement insert(db, R"(
    INSERT INTO xml_sources
      (supplier_id, name, source_type, variant_mode, is_active, created_at, updated_at)
    VALUES (?1, ?2, ?3, 'single', 1, ?4, ?4))");
  insert.bind(1, supplier_id);
  insert.bind(2, kManualSourceName);
  insert.bind(3, kManualSourceType);
  insert.bind(4, now);
  insert.exec();
  return db.getLastInsertRowid();
}

}  // namespace kalvento::core::products
