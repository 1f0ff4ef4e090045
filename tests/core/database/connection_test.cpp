#include "core/database/connection.h"

#include <SQLiteCpp/Exception.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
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

// Database files are the user's alone: a new one and its WAL files, and an older one once opened.
TEST(ConnectionTest, DatabaseFilesAreReadableByTheirUserAlone) {
  namespace fs = std::filesystem;
  const kalvento::testing::TempDir dir;
  const auto mode = [](const fs::path& path) {
    return fs::status(path).permissions() & fs::perms::all;
  };
  const PoolHandle pool = connection::connect(dir.path() / "new.sqlite");
  pool->acquire()->exec("CREATE TABLE t (x)");
  for (const char* name : {"new.sqlite", "new.sqlite-wal", "new.sqlite-shm"}) {
    EXPECT_EQ(mode(dir.path() / name), fs::perms::owner_read | fs::perms::owner_write) << name;
  }

  const fs::path older = dir.path() / "older.sqlite";
  std::fclose(std::fopen(older.c_str(), "w"));
  fs::permissions(older, fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read);
  connection::connect(older);
  EXPECT_EQ(mode(older), fs::perms::owner_read | fs::perms::owner_write);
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
