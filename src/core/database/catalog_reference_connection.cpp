#include "core/database/catalog_reference_connection.h"

#include <sqlite3.h>

namespace kalvento::core::database {
namespace {

bool foreign_keys_on(sqlite3* db) {
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db, "PRAGMA foreign_keys", -1, &statement, nullptr) != SQLITE_OK) {
    return false;
  }
  const bool on = sqlite3_step(statement) == SQLITE_ROW && sqlite3_column_int(statement, 0) == 1;
  sqlite3_finalize(statement);
  return on;
}

}  // namespace

CatalogReferenceConnection::CatalogReferenceConnection(const PoolHandle& db,
                                                       bool products_in_other_file)
    : connection_(db->acquire()), checks_off_(products_in_other_file) {
  // A connection comes out of the pool outside any transaction (the pool closes one that is not).
  if (checks_off_) connection_->exec("PRAGMA foreign_keys = OFF");
}

CatalogReferenceConnection::~CatalogReferenceConnection() {
  if (!checks_off_) return;
  sqlite3* db = connection_->getHandle();
  // A write that failed inside its own transaction leaves it open; the pragma would be ignored.
  if (sqlite3_get_autocommit(db) == 0) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_exec(db, "PRAGMA foreign_keys = ON", nullptr, nullptr, nullptr);
  if (!foreign_keys_on(db)) connection_.discard();
}

}  // namespace kalvento::core::database
