#pragma once

#include <SQLiteCpp/Database.h>

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

#include "core/database/connection.h"

namespace kalvento::core::database {

// While one connection commits many transactions in a row (an import's blocks), copies what
// they commit from the write-ahead log into the database file on a connection and thread of its
// own, so that the writer does not stop for that copy every few commits. The copy is the passive
// kind: it waits for nobody and holds up no reader or writer.
//
// The log starts over from its beginning only when a transaction begins after the whole log was
// copied, which a copy running beside the writer seldom achieves: the log's file would grow by all
// that the run writes. So every `kCommitsBetweenWholeCopies` commits the writer waits, between two
// of its transactions, for a copy to reach the end of the log.
class WalCheckpointer {
 public:
  static constexpr std::uint64_t kCommitsBetweenWholeCopies = 20;

  // Takes over the writer's automatic checkpoints for the object's lifetime.
  WalCheckpointer(PoolHandle pool, SQLite::Database& writer);
  ~WalCheckpointer();
  WalCheckpointer(const WalCheckpointer&) = delete;
  WalCheckpointer& operator=(const WalCheckpointer&) = delete;

  // Called after each commit of the writer, outside its transactions.
  void committed();

 private:
  void copy_until_stopped();

  PoolHandle pool_;
  SQLite::Database& writer_;
  int writer_autocheckpoint_ = 0;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::uint64_t commits_ = 0;
  std::uint64_t copied_through_ = 0;  // the commits the last finished copy began after
  bool stopping_ = false;
  bool copier_ended_ = false;
  std::thread copier_;  // last: it starts once the members above are in place
};

}  // namespace kalvento::core::database
