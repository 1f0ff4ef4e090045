#include "core/database/connection.h"

#include <SQLiteCpp/Exception.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/database/checkpoint_interval.h"
#include "support/temp_dir.h"

namespace kalvento::core::database {
namespace {

void wait_for_waiters(const Pool& pool, std::size_t count) {
  while (pool.stats().waiting < count) std::this_thread::yield();
}

TEST(ConnectionTest, EveryConnectionRunsWithTheFixedSettings) {
  const kalvento::testing::TempDir dir;
  const PoolHandle pool = connection::connect(dir.path() / "new.sqlite");
  ASSERT_TRUE(std::filesystem::exists(dir.path() / "new.sqlite"));

  PooledConnection db = pool->acquire();
  EXPECT_EQ(db->execAndGet("PRAGMA journal_mode").getString(), "wal");
  EXPECT_EQ(db->execAndGet("PRAGMA synchronous").getInt(), 1);  // NORMAL
  EXPECT_EQ(db->execAndGet("PRAGMA foreign_keys").getInt(), 1);
  EXPECT_EQ(db->execAndGet("PRAGMA busy_timeout").getInt(), 5000);
}

TEST(ConnectionTest, AWiderCheckpointIntervalLastsOnlyWhileItsScopeDoes) {
  const kalvento::testing::TempDir dir;
  const PoolHandle pool = connection::connect(dir.path() / "db.sqlite");
  PooledConnection db = pool->acquire();
  {
    const CheckpointInterval wide(*db, 10'000);
    EXPECT_EQ(db->execAndGet("PRAGMA wal_autocheckpoint").getInt(), 10'000);
  }
  EXPECT_EQ(db->execAndGet("PRAGMA wal_autocheckpoint").getInt(), 1000)
      << "the connection goes back to its pool as it came";
}

TEST(ConnectionTest, AFileThatCannotBeCreatedFailsAtConnect) {
  const kalvento::testing::TempDir dir;
  EXPECT_THROW(connection::connect(dir.path() / "missing-folder" / "db.sqlite"), SQLite::Exception);
}

TEST(ConnectionTest, HoldsFourConnectionsAndServesWaitersInArrivalOrder) {
  const kalvento::testing::TempDir dir;
  const PoolHandle pool = connection::connect(dir.path() / "db.sqlite");
  std::vector<PooledConnection> held;
  for (int i = 0; i < 4; ++i) held.push_back(pool->acquire());

  std::mutex order_mutex;
  std::vector<std::string> order;
  const auto waiter = [&](const char* name) {
    return std::thread([&, name] {
      PooledConnection db = pool->acquire();
      std::lock_guard lock(order_mutex);
      order.push_back(name);
    });
  };
  std::thread first = waiter("first");
  wait_for_waiters(*pool, 1);
  std::thread second = waiter("second");
  wait_for_waiters(*pool, 2);
  EXPECT_EQ(pool->stats().open, 4u);

  // One connection comes back: only the first waiter may take it; the second gets it after.
  held.pop_back();
  first.join();
  second.join();
  EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));
  EXPECT_EQ(pool->stats().open, 4u);
}

TEST(ConnectionTest, AConnectionLeftInsideATransactionIsNotHandedOutAgain) {
  const kalvento::testing::TempDir dir;
  const PoolHandle pool = connection::connect(dir.path() / "db.sqlite");
  {
    PooledConnection db = pool->acquire();
    db->exec("CREATE TABLE t (id INTEGER)");
    db->exec("BEGIN");
    db->exec("INSERT INTO t VALUES (1)");
  }
  PooledConnection db = pool->acquire();
  EXPECT_NE(sqlite3_get_autocommit(db->getHandle()), 0);
  EXPECT_EQ(db->execAndGet("SELECT COUNT(*) FROM t").getInt(), 0);
}

}  // namespace
}  // namespace kalvento::core::database
