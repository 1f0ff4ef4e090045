#pragma once

#include <SQLiteCpp/Database.h>

#include "core/database/connection.h"

namespace kalvento::core::database {

// The connection every insert or upsert of a profile's readiness rows
// (`product_marketplace_readiness`) and publication rows (`product_marketplace_syncs`) runs on.
//
// A profile that reads another profile's catalog keeps these rows in its own file, but their
// product ids name products of the main catalog's file. The tables' foreign keys point at the own
// file's `products`, which holds none of those products, so SQLite would refuse every such row.
// For such a profile the connection is taken with foreign key checks off, and they are turned on
// again before it goes back to the pool: no other statement of the program ever runs without them.
// SQLite ignores the pragma inside a transaction, so both switches happen while none is open; a
// connection that cannot be brought back to checked writes is closed instead of given back.
// A profile that owns its catalog gets a plain connection of its pool.
class CatalogReferenceConnection {
 public:
  CatalogReferenceConnection(const PoolHandle& db, bool products_in_other_file);
  ~CatalogReferenceConnection();
  CatalogReferenceConnection(const CatalogReferenceConnection&) = delete;
  CatalogReferenceConnection& operator=(const CatalogReferenceConnection&) = delete;

  SQLite::Database& operator*() const { return *connection_; }
  SQLite::Database* operator->() const { return connection_.operator->(); }

 private:
  PooledConnection connection_;
  const bool checks_off_;
};

}  // namespace kalvento::core::database
