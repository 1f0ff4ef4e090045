/*
 * Checks that a scoped connection wrapper lets rows break a foreign key only when its flag is
 * true, and that the pool gets its connection back with enforcement on. The fixture makes a
 * readiness table that refers to an empty products table, so an insert succeeds only where checks
 * are off. The tests write through the wrapper, let it go out of scope, then count the rows and
 * read the setting of each pooled connection.
 */
#include "core/database/catalog_reference_connection.h"

#include <SQLiteCpp/Exception.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "support/temp_dir.h"

namespace kalvento::core::database {
namespace {

// A file whose rows name products that it does not hold, as a main-catalog profile's do.
class CatalogReferenceConnectionTest : public ::testing::Test {
 protected:
  CatalogReferenceConnectionTest() : pool_(connection::connect(dir_.path() / "shop.sqlite")) {
    pool_->acquire()->exec(R"(
      CREATE TABLE products (id INTEGER PRIMARY KEY);
      CREATE TABLE readiness (product_id INTEGER NOT NULL REFERENCES products (id));)");
  }

  // Every connection the pool holds, each checked while the others are held.
  std::vector<int> foreign_key_settings() {
    // Earlier connections stay held here, so each acquire must yield a different one. The caller
    // must hold none itself, or the last acquire would wait.
    std::vector<PooledConnection> held;
    std::vector<int> settings;
    for (std::size_t i = 0; i < Pool::kMaxConnections; ++i) {
      held.push_back(pool_->acquire());
      settings.push_back(held.back()->execAndGet("PRAGMA foreign_keys").getInt());
    }
    return settings;
  }

  std::int64_t rows() { return pool_->acquire()->execAndGet("SELECT COUNT(*) FROM readiness"); }

  // Declared before pool_, so the folder exists when the database opens and is removed only after
  // the pool handle is gone.
  const kalvento::testing::TempDir dir_;
  const PoolHandle pool_;
  const std::vector<int> all_on_ = std::vector<int>(Pool::kMaxConnections, 1);
};

TEST_F(CatalogReferenceConnectionTest, RowsNamingOtherFileProductsAreWrittenOnlyThroughIt) {
  EXPECT_THROW(pool_->acquire()->exec("INSERT INTO readiness VALUES (7)"), SQLite::Exception);
  {
    const CatalogReferenceConnection owned_catalog(pool_, false);
    EXPECT_THROW(owned_catalog->exec("INSERT INTO readiness VALUES (7)"), SQLite::Exception)
        << "a profile that owns its catalog keeps its checks";
  }
  {
    const CatalogReferenceConnection main_catalog(pool_, true);
    main_catalog->exec("INSERT INTO readiness VALUES (7)");
  }
  EXPECT_EQ(rows(), 1);
  EXPECT_EQ(foreign_key_settings(), all_on_);
  EXPECT_THROW(pool_->acquire()->exec("INSERT INTO readiness VALUES (8)"), SQLite::Exception);
}

TEST_F(CatalogReferenceConnectionTest, AWriteStoppedInsideItsTransactionLeavesChecksOn) {
  try {
    const CatalogReferenceConnection main_catalog(pool_, true);
    main_catalog->exec("INSERT INTO readiness VALUES (7)");
    // Row 7 has already committed on its own; only row 8 belongs to this transaction. SQLite
    // ignores a change of foreign_keys inside a transaction, so the rollback must come before
    // checks can return.
    main_catalog->exec("BEGIN");
    main_catalog->exec("INSERT INTO readiness VALUES (8)");
    throw std::runtime_error("stopped before the commit");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(rows(), 1) << "the open transaction is rolled back";
  EXPECT_EQ(foreign_key_settings(), all_on_);
}

}  // namespace
}  // namespace kalvento::core::database
