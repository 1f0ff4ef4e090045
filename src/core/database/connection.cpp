#include "core/database/connection.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <mutex>
#include <optional>
#include <thread>

#include "core/database/sql_functions.h"
#include "core/database/write_turns.h"

namespace kalvento::core::database {
namespace {

using Clock = std::chrono::steady_clock;

// Switching a new file to WAL needs the file to itself, and SQLite answers "database is locked"
// at once, without waiting, while another connection is opening the same file. Retried within
// the same limit as any other lock wait.
void switch_to_wal(SQLite::Database& db) {
  const auto deadline = Clock::now() + kWriteLockWait;
  for (;;) {
    try {
      db.exec("PRAGMA journal_mode = WAL");
      return;
    } catch (const SQLite::Exception& error) {
      if (error.getErrorCode() != SQLITE_BUSY || Clock::now() >= deadline) throw;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

// SQLite keeps allocation statistics, behind a process-wide lock, unless told before its first
// use; nothing here reads them, and bulk writes (a feed import) allocate for every row.
void skip_memory_statistics() {
  static std::once_flag once;
  std::call_once(once, [] { sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0); });
}

std::unique_ptr<SQLite::Database> open_connection(const std::filesystem::path& path) {
  skip_memory_statistics();
  auto db = std::make_unique<SQLite::Database>(path.string(),
                                               SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
  wait_for_write_lock(*db, path);
  switch_to_wal(*db);
  db->exec("PRAGMA synchronous = NORMAL");
  db->exec("PRAGMA foreign_keys = ON");
  register_sql_functions(*db);
  return db;
}

// The check before hand-out: a connection whose file went away or broke fails a trivial query.
bool still_usable(SQLite::Database& db) {
  return sqlite3_exec(db.getHandle(), "SELECT 1", nullptr, nullptr, nullptr) == SQLITE_OK;
}

// A database file is readable by its user alone. A new one is created so before SQLite opens it,
// and its WAL and shared-memory files take the same rights from it; one made by an earlier version
// is narrowed. A failure here is left to the open that follows.
//
// An existing file is never opened here: closing any descriptor of a file drops every lock this
// process holds on it, SQLite's included, and another program that then opens and closes the
// database would take the WAL away from the connections still using it.
void keep_private(const std::filesystem::path& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) == 0) {
    if (S_ISREG(info.st_mode) && (info.st_mode & 0777) != 0600) ::chmod(path.c_str(), 0600);
    return;
  }
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd >= 0) ::close(fd);
}

}  // namespace

PooledConnection::PooledConnection(PoolHandle pool, std::unique_ptr<SQLite::Database> db,
                                   Clock::time_point opened)
    : pool_(std::move(pool)), db_(std::move(db)), opened_(opened) {}

PooledConnection::~PooledConnection() {
  if (db_) pool_->give_back(std::move(db_), opened_);
}

void PooledConnection::discard() {
  if (!db_) return;
  db_.reset();
  pool_->release_slot();
}

Pool::Pool(std::filesystem::path path) : path_(std::move(path)) {}

Pool::Stats Pool::stats() const {
  std::lock_guard lock(mutex_);
  return {open_, idle_.size(), waiters_.size()};
}

PooledConnection Pool::acquire() {
  const Clock::time_point deadline = Clock::now() + kAcquireTimeout;
  std::optional<Idle> reused;
  std::vector<Idle> expired;
  {
    std::unique_lock lock(mutex_);
    const std::uint64_t ticket = next_ticket_++;
    waiters_.push_back(ticket);
    const bool served = changed_.wait_until(lock, deadline, [&] {
      return waiters_.front() == ticket && (!idle_.empty() || open_ < kMaxConnections);
    });
    if (!served) {
      waiters_.erase(std::find(waiters_.begin(), waiters_.end(), ticket));
      changed_.notify_all();
      throw PoolTimeout("no database connection became free within 30 seconds");
    }
    waiters_.pop_front();
    expired = take_expired_locked(Clock::now());
    if (!idle_.empty()) {
      reused = std::move(idle_.back());
      idle_.pop_back();
    } else {
      ++open_;
    }
    // The next waiter in line may be servable too.
    changed_.notify_all();
  }
  expired.clear();
  if (reused && still_usable(*reused->db)) {
    return PooledConnection(shared_from_this(), std::move(reused->db), reused->opened);
  }
  // A connection that failed its check is replaced in the same slot.
  reused.reset();
  try {
    return PooledConnection(shared_from_this(), open_connection(path_), Clock::now());
  } catch (...) {
    release_slot();
    throw;
  }
}

std::vector<Pool::Idle> Pool::take_expired_locked(Clock::time_point now) {
  std::vector<Idle> expired;
  const auto keep = std::stable_partition(idle_.begin(), idle_.end(), [&](const Idle& idle) {
    return now - idle.returned < kIdleTimeout && now - idle.opened < kMaxLifetime;
  });
  std::move(keep, idle_.end(), std::back_inserter(expired));
  idle_.erase(keep, idle_.end());
  open_ -= expired.size();
  return expired;
}

void Pool::give_back(std::unique_ptr<SQLite::Database> db, Clock::time_point opened) {
  const Clock::time_point now = Clock::now();
  // A connection still inside a transaction (its owner failed before committing or rolling
  // back) would hand that transaction to the next taker; closing it rolls the work back.
  const bool reusable = sqlite3_get_autocommit(db->getHandle()) != 0 && now - opened < kMaxLifetime;
  std::vector<Idle> expired;
  {
    std::lock_guard lock(mutex_);
    expired = take_expired_locked(now);
    if (reusable) {
      idle_.push_back({std::move(db), opened, now});
    } else {
      --open_;
    }
    changed_.notify_all();
  }
}

void Pool::release_slot() {
  std::lock_guard lock(mutex_);
  --open_;
  changed_.notify_all();
}

namespace connection {

PoolHandle connect(const std::filesystem::path& path) {
  keep_private(path);
  auto pool = std::make_shared<Pool>(path);
  pool->acquire();
  return pool;
}

}  // namespace connection

}  // namespace kalvento::core::database
