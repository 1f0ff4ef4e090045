/*
 * Makes a profile exclusive between processes with a lock on its claim file, and shared within one
 * process through a single ClaimLock. take() looks in a process-wide table first and asks the
 * system only when the file has no entry there. When the last holder goes, the ClaimLock
 * destructor closes the file, removes the entry and wakes the callers of take() that wait for it.
 */
#include "core/profiles/profile_claim.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <map>
#include <mutex>

#include "platform/user_error.h"

namespace kalvento::core::profiles {

// One open, locked claim file; closing it ends the lock.
class ClaimLock {
 public:
  // Takes over an open descriptor that is already locked. `file` must be the key used in the
  // table, since the destructor erases by it.
  ClaimLock(std::filesystem::path file, int fd) : file_(std::move(file)), fd_(fd) {}
  ~ClaimLock();
  // A copy would close the same descriptor a second time.
  ClaimLock(const ClaimLock&) = delete;
  ClaimLock& operator=(const ClaimLock&) = delete;

 private:
  const std::filesystem::path file_;
  const int fd_;
};

namespace {

// The locks this process holds, by claim file. A lock whose last holder is going away stays
// listed until its file is closed, so that taking the profile again waits for that instead of
// meeting the closing lock as another process's.
struct HeldLocks {
  std::mutex mutex;
  std::condition_variable released;
  // Weak pointers, so that the table itself does not keep a profile locked.
  std::map<std::filesystem::path, std::weak_ptr<ClaimLock>> by_file;
};

HeldLocks& held_locks() {
  static HeldLocks held;
  return held;
}

// Resolves links and ".." so that two spellings of one path share an entry. Under separate keys
// the second take() would open the file anew and be refused by this process's own lock.
std::filesystem::path claim_key(const std::filesystem::path& database) {
  const std::filesystem::path file = claim_file(database);
  std::error_code error;
  std::filesystem::path key = std::filesystem::weakly_canonical(file, error);
  return error ? std::filesystem::absolute(file) : key;
}

}  // namespace

ClaimLock::~ClaimLock() {
  HeldLocks& held = held_locks();
  {
    // Closing and erasing happen under one lock, so take() cannot see the entry gone while the
    // file is still locked.
    const std::lock_guard guard(held.mutex);
    ::close(fd_);
    held.by_file.erase(file_);
  }
  held.released.notify_all();
}

ProfileClaim::ProfileClaim(std::shared_ptr<ClaimLock> lock, bool first)
    : lock_(std::move(lock)), first_(first) {}

// Appends to the file name without a separator: "dorvale.sqlite" gives "dorvale.sqlite-lock" in
// the same folder.
std::filesystem::path claim_file(const std::filesystem::path& database) {
  std::filesystem::path file = database;
  file += "-lock";
  return file;
}

ProfileClaim ProfileClaim::take(const ProfileDto& profile) {
  const std::filesystem::path key = claim_key(profile.database_path);
  HeldLocks& held = held_locks();
  std::unique_lock guard(held.mutex);
  // Searches again after each wait, because the mutex was free meanwhile: the entry may be gone,
  // or another thread may have taken the profile anew.
  for (auto found = held.by_file.find(key); found != held.by_file.end();
       found = held.by_file.find(key)) {
    if (std::shared_ptr<ClaimLock> live = found->second.lock()) return {std::move(live), false};
    held.released.wait(guard);
  }
  // O_CLOEXEC keeps a program started from this process from inheriting the descriptor and with it
  // the lock.
  const int fd = ::open(key.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) {
    throw UserError(fmt::format("“{}” profili açılamadı: {}", profile.name, std::strerror(errno)));
  }
  // LOCK_NB fails at once instead of blocking while the table's mutex is held.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // Saved first, since close() may overwrite errno.
    const int reason = errno;
    ::close(fd);
    if (reason == EWOULDBLOCK) {
      throw UserError(fmt::format(
          "“{}” profili şu anda başka bir Kalvento Desktop uygulamasında açık. Bir profil aynı "
          "anda yalnızca bir uygulamada açılabilir.",
          profile.name));
    }
    throw UserError(fmt::format("“{}” profili açılamadı: {}", profile.name, std::strerror(reason)));
  }
  auto lock = std::make_shared<ClaimLock>(key, fd);
  held.by_file[key] = lock;
  return {std::move(lock), true};
}

}  // namespace kalvento::core::profiles
