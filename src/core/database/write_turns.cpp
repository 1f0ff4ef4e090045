#include "core/database/write_turns.h"

#include <sqlite3.h>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace kalvento::core::database {
namespace {

using Clock = std::chrono::steady_clock;

// How often a waiting writer looks at the lock again. SQLite's own wait sleeps up to 100 ms
// between looks, so a writer that commits and begins again at once would keep it out for good.
constexpr std::chrono::milliseconds kLookAgain{2};
// A file none of whose connections has waited this long has no writer waiting: a waiter looks
// every few milliseconds.
constexpr std::chrono::milliseconds kNoneWaiting{20};
constexpr std::chrono::seconds kMostLetIn{1};

// When a connection of the file last waited for its write lock.
struct FileWaits {
  std::atomic<Clock::rep> last_wait{0};
};

FileWaits& waits_of(const std::filesystem::path& path) {
  static std::mutex mutex;
  static std::map<std::string, std::unique_ptr<FileWaits>> files;
  std::lock_guard lock(mutex);
  std::unique_ptr<FileWaits>& waits = files[path.string()];
  if (!waits) waits = std::make_unique<FileWaits>();
  return *waits;
}

// SQLite's busy handler: `attempts` counts the calls of this one wait, which runs on the thread of
// the statement that waits.
int wait_a_moment(void* file_waits, int attempts) {
  thread_local Clock::time_point started;
  const Clock::time_point now = Clock::now();
  if (attempts == 0) started = now;
  if (now - started >= kWriteLockWait) return 0;
  static_cast<FileWaits*>(file_waits)->last_wait.store(now.time_since_epoch().count());
  std::this_thread::sleep_for(kLookAgain);
  return 1;
}

}  // namespace

void wait_for_write_lock(SQLite::Database& db, const std::filesystem::path& path) {
  sqlite3_busy_handler(db.getHandle(), wait_a_moment, &waits_of(path));
}

void let_waiting_writers_in(const std::filesystem::path& path) {
  const FileWaits& waits = waits_of(path);
  const Clock::time_point give_up = Clock::now() + kMostLetIn;
  for (;;) {
    const Clock::time_point now = Clock::now();
    const Clock::time_point last_wait{Clock::duration(waits.last_wait.load())};
    if (now - last_wait >= kNoneWaiting || now >= give_up) return;
    std::this_thread::sleep_for(kLookAgain);
  }
}

}  // namespace kalvento::core::database
