/*
 * Keeps passwords in a map keyed by service and account, guarded by one mutex. Reading, writing
 * and deleting each take the lock and check the reachable switch before they touch the map, so an
 * outage leaves the stored entries as they were.
 */
#include "support/memory_keyring.h"

namespace kalvento::testing {

using platform::KeyringError;
using platform::KeyringItem;
using platform::password_text;

std::string MemoryKeyring::get_password(const KeyringItem& item) {
  std::lock_guard lock(mutex_);
  check_reachable();
  const auto found = passwords_.find({item.service(), item.account()});
  if (found == passwords_.end()) throw KeyringError::no_entry();
  return password_text(found->second);
}

void MemoryKeyring::set_password(const KeyringItem& item, std::string_view password) {
  std::lock_guard lock(mutex_);
  check_reachable();
  passwords_[{item.service(), item.account()}] = std::string(password);
}

void MemoryKeyring::delete_password(const KeyringItem& item) {
  std::lock_guard lock(mutex_);
  check_reachable();
  if (passwords_.erase({item.service(), item.account()}) == 0) throw KeyringError::no_entry();
}

void MemoryKeyring::set_reachable(bool reachable) {
  std::lock_guard lock(mutex_);
  reachable_ = reachable;
}

// Call with mutex_ held: it reads reachable_ without locking, and locking again here would
// deadlock.
void MemoryKeyring::check_reachable() const {
  if (!reachable_) throw KeyringError::no_storage_access("the in-memory keyring is switched off");
}

}  // namespace kalvento::testing
