#include "core/database/wal_checkpointer.h"

#include <SQLiteCpp/Statement.h>

namespace kalvento::core::database {
namespace {

int autocheckpoint_of(SQLite::Database& db) {
  SQLite::Statement query(db, "PRAGMA wal_autocheckpoint");
  query.executeStep();
  return query.getColumn(0).getInt();
}

}  // namespace

WalCheckpointer::WalCheckpointer(PoolHandle pool, SQLite::Database& writer)
    : pool_(std::move(pool)),
      writer_(writer),
      writer_autocheckpoint_(autocheckpoint_of(writer)),
      copier_([this] { copy_until_stopped(); }) {
  writer_.exec("PRAGMA wal_autocheckpoint = 0");
}

WalCheckpointer::~WalCheckpointer() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  copier_.join();
  // What is left in the log goes with the next automatic checkpoint of any connection.
  writer_.tryExec("PRAGMA wal_autocheckpoint = " + std::to_string(writer_autocheckpoint_));
}

void WalCheckpointer::committed() {
  std::unique_lock lock(mutex_);
  const std::uint64_t commit = ++commits_;
  changed_.notify_all();
  if (commit % kCommitsBetweenWholeCopies != 0) return;
  // A copy that begins with the writer idle copies the log to its end, unless a reader still
  // needs its older pages; then the log starts over at a later round.
  changed_.wait(lock, [&] { return copied_through_ >= commit || copier_ended_; });
}

void WalCheckpointer::copy_until_stopped() {
  try {
    PooledConnection connection = pool_->acquire();
    std::uint64_t copied = 0;
    for (;;) {
      {
        std::unique_lock lock(mutex_);
        copied_through_ = copied;
        changed_.notify_all();
        changed_.wait(lock, [&] { return stopping_ || commits_ != copied; });
        if (stopping_) break;
        copied = commits_;
      }
      // A copy that cannot run now (the file busy, say) is simply done at a later commit.
      connection->tryExec("PRAGMA wal_checkpoint(PASSIVE)");
    }
  } catch (const std::exception&) {
    // Without a connection of its own, the log is copied by the automatic checkpoints of the
    // other connections, and after the writer's are restored.
  }
  {
    std::lock_guard lock(mutex_);
    copier_ended_ = true;
  }
  changed_.notify_all();
}

}  // namespace kalvento::core::database
