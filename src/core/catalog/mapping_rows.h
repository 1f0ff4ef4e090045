#pragma once

#include <SQLiteCpp/Transaction.h>

#include <cstdint>
#include <optional>

#include "core/database/connection.h"

namespace kalvento::core::catalog {

// One save of a mapping table, whose schema does not enforce the mapping's key: `find` answers
// the id of the key's first row, `update` rewrites that row, `insert` adds the key's row. Lookup
// and write share one IMMEDIATE transaction, so that two saves of one key at the same time never
// both insert.
template <typename Find, typename Update, typename Insert>
void save_mapping_row(const database::PoolHandle& db, Find find, Update update, Insert insert) {
  database::PooledConnection connection = db->acquire();
  SQLite::Transaction transaction(*connection, SQLite::TransactionBehavior::IMMEDIATE);
  if (const std::optional<std::int64_t> id = find(*connection)) {
    update(*connection, *id);
  } else {
    insert(*connection);
  }
  transaction.commit();
}

}  // namespace kalvento::core::catalog
