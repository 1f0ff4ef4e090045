#include "core/database/wal_checkpointer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "support/temp_dir.h"

namespace kalvento::core::database {
namespace {

// The log's size in bytes.
std::uintmax_t wal_bytes(const std::filesystem::path& db) {
  return std::filesystem::file_size(db.string() + "-wal");
}

TEST(WalCheckpointer, CopiesCommitsBesideTheWriterAndGivesItsCheckpointsBack) {
  const kalvento::testing::TempDir dir;
  const auto path = dir.path() / "db.sqlite";
  const PoolHandle pool = connection::connect(path);
  PooledConnection writer = pool->acquire();
  writer->exec("CREATE TABLE t (x TEXT)");
  writer->exec("PRAGMA wal_autocheckpoint = 10");
  {
    WalCheckpointer checkpointer(pool, *writer);
    EXPECT_EQ(writer->execAndGet("PRAGMA wal_autocheckpoint").getInt(), 0);
    for (int block = 0; block < 20; ++block) {
      writer->exec("BEGIN IMMEDIATE");
      for (int row = 0; row < 50; ++row) {
        writer->exec("INSERT INTO t VALUES (hex(randomblob(200)))");
      }
      writer->exec("COMMIT");
      checkpointer.committed();
    }
    // The writer never checkpoints now: the rows reach the file through the checkpointer.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::filesystem::file_size(path) < 400'000 &&
           std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_GE(std::filesystem::file_size(path), 400'000u);
  }
  EXPECT_EQ(writer->execAndGet("PRAGMA wal_autocheckpoint").getInt(), 10);
  writer->exec("PRAGMA wal_checkpoint(TRUNCATE)");
  EXPECT_EQ(wal_bytes(path), 0u);
  EXPECT_EQ(writer->execAndGet("SELECT COUNT(*) FROM t").getInt(), 1000);
}

// Every so many commits the writer waits for the log to be copied to its end, so that its next
// transaction starts the log over: the log's file stays the size of those commits, however many
// follow.
TEST(WalCheckpointer, KeepsTheLogFromGrowingWithTheWholeRun) {
  const kalvento::testing::TempDir dir;
  const auto path = dir.path() / "db.sqlite";
  const PoolHandle pool = connection::connect(path);
  PooledConnection writer = pool->acquire();
  writer->exec("CREATE TABLE t (x TEXT)");
  WalCheckpointer checkpointer(pool, *writer);
  auto write_blocks = [&](std::uint64_t blocks) {
    for (std::uint64_t block = 0; block < blocks; ++block) {
      writer->exec("BEGIN IMMEDIATE");
      for (int row = 0; row < 20; ++row) {
        writer->exec("INSERT INTO t VALUES (hex(randomblob(1000)))");
      }
      writer->exec("COMMIT");
      checkpointer.committed();
    }
  };
  write_blocks(WalCheckpointer::kCommitsBetweenWholeCopies + 1);
  const std::uintmax_t log_after_one_round = wal_bytes(path);
  write_blocks(WalCheckpointer::kCommitsBetweenWholeCopies * 5);
  EXPECT_LE(wal_bytes(path), 2 * log_after_one_round);
  EXPECT_EQ(writer->execAndGet("SELECT COUNT(*) FROM t").getInt64(),
            20 * (WalCheckpointer::kCommitsBetweenWholeCopies * 6 + 1));
}

}  // namespace
}  // namespace kalvento::core::database
