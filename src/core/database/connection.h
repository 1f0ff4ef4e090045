#pragma once

#include <SQLiteCpp/Database.h>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <vector>

namespace kalvento::core::database {

class Pool;

// Every holder of a pool shares it; the last handle let go closes its connections.
using PoolHandle = std::shared_ptr<Pool>;

// No connection of the pool became free before the acquisition deadline.
class PoolTimeout : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One connection taken from a pool for the caller alone; it goes back to the pool when this
// object is destroyed. The lease keeps its pool alive.
class PooledConnection {
 public:
  PooledConnection(PooledConnection&&) noexcept = default;
  PooledConnection& operator=(PooledConnection&&) = delete;
  ~PooledConnection();

  SQLite::Database& operator*() const { return *db_; }
  SQLite::Database* operator->() const { return db_.get(); }

  // Closes the connection instead of giving it back, for one whose settings could not be restored.
  void discard();

 private:
  friend class Pool;
  PooledConnection(PoolHandle pool, std::unique_ptr<SQLite::Database> db,
                   std::chrono::steady_clock::time_point opened);

  PoolHandle pool_;
  std::unique_ptr<SQLite::Database> db_;
  std::chrono::steady_clock::time_point opened_;
};

// At most four connections on one SQLite file, opened on demand. Waiters are served in the order
// they arrived; an idle connection is checked before it is handed out, and connections idle for
// too long or open for too long are closed when the pool is next used (there is no background
// reaper: the back end runs no timers of its own).
class Pool : public std::enable_shared_from_this<Pool> {
 public:
  struct Stats {
    std::size_t open = 0;     // connections open, lent out or idle
    std::size_t idle = 0;     // open connections waiting in the pool
    std::size_t waiting = 0;  // callers waiting for a connection
  };

  static constexpr std::size_t kMaxConnections = 4;
  static constexpr std::chrono::seconds kAcquireTimeout{30};
  static constexpr std::chrono::minutes kIdleTimeout{10};
  static constexpr std::chrono::minutes kMaxLifetime{30};

  explicit Pool(std::filesystem::path path);
  Pool(const Pool&) = delete;
  Pool& operator=(const Pool&) = delete;

  // Waits up to 30 seconds for a connection; throws PoolTimeout then, or the database error when
  // a new connection cannot be opened.
  PooledConnection acquire();

  const std::filesystem::path& path() const { return path_; }
  Stats stats() const;

 private:
  friend class PooledConnection;

  struct Idle {
    std::unique_ptr<SQLite::Database> db;
    std::chrono::steady_clock::time_point opened;
    std::chrono::steady_clock::time_point returned;
  };

  void give_back(std::unique_ptr<SQLite::Database> db,
                 std::chrono::steady_clock::time_point opened);
  // Takes the expired idle connections out of the pool; the caller closes them outside the lock.
  std::vector<Idle> take_expired_locked(std::chrono::steady_clock::time_point now);
  void release_slot();

  const std::filesystem::path path_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Idle> idle_;  // most recently returned last
  std::deque<std::uint64_t> waiters_;
  std::uint64_t next_ticket_ = 0;
  std::size_t open_ = 0;
};

namespace connection {

// Opens a pool on the SQLite file at `path` (created when missing; its folder must exist) and
// opens one connection at once, so a file that cannot be opened fails here. Every connection
// runs in WAL mode with synchronous NORMAL, foreign keys on and a 5-second wait for the write lock
// (see write_turns.h). The file is readable and writable by its user alone (0600).
PoolHandle connect(const std::filesystem::path& path);

}  // namespace connection

}  // namespace kalvento::core::database
