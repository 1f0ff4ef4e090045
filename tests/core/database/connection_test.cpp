#include "core/database/connection.h"

#include <SQLiteCpp/Exception.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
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

  // A write waits five seconds for the lock another connection holds before it fails as busy.
  PooledConnection other = pool->acquire();
  other->exec("BEGIN IMMEDIATE");
  const auto started = std::chrono::steady_clock::now();
  EXPECT_THROW(db->exec("CREATE TABLE waited (x)"), SQLite::Exception);
  EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
  other->exec("ROLLBACK");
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

// Rows of table t as the sqlite3 tool, a separate program, reads them; -1 when it cannot.
int rows_seen_by_another_program(const std::filesystem::path& path) {
  int out[2];
  if (::pipe(out) != 0) return -1;
  const pid_t child = ::fork();
  if (child == 0) {
    ::dup2(out[1], STDOUT_FILENO);
    ::close(out[0]);
    ::execlp("sqlite3", "sqlite3", "-cmd", ".timeout 5000", path.c_str(), "SELECT COUNT(*) FROM t",
             static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(out[1]);
  std::string text;
  char buffer[64];
  for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;) text.append(buffer, n);
  ::close(out[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || text.empty()) return -1;
  return std::stoi(text);
}

// Closing any descriptor of a file drops every lock this process holds on it, and SQLite's locks
// are such locks: a second pool on an open database (the profiles overview opens one) must leave
// them alone, or another program that opens and closes the file takes the WAL away from under the
// first pool, whose later writes no one else ever sees.
TEST(ConnectionTest, ASecondPoolKeepsTheFirstPoolsWalForOtherProcesses) {
  const kalvento::testing::TempDir dir;
  const std::filesystem::path path = dir.path() / "db.sqlite";
  const PoolHandle pool = connection::connect(path);
  pool->acquire()->exec("CREATE TABLE t (x); INSERT INTO t VALUES (1)");
  connection::connect(path);

  EXPECT_EQ(rows_seen_by_another_program(path), 1);
  pool->acquire()->exec("INSERT INTO t VALUES (2)");
  EXPECT_EQ(rows_seen_by_another_program(path), 2);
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
