/*
 * Answers repeated reads from a map keyed by service and account, which only a successful read of
 * the keyring below fills.
 */
#include "core/security/read_once_keyring.h"

namespace kalvento::core::security {

std::string ReadOnceKeyring::get_password(const platform::KeyringItem& item) {
  const Key key{item.service(), item.account()};
  {
    const std::lock_guard lock(mutex_);
    if (const auto found = read_.find(key); found != read_.end()) return found->second;
  }
  // Read without the lock, so a slow keyring holds up no other thread; two threads that both miss
  // each ask it.
  std::string password = keyring_.get_password(item);
  const std::lock_guard lock(mutex_);
  read_.insert_or_assign(key, password);
  return password;
}

void ReadOnceKeyring::set_password(const platform::KeyringItem& item, std::string_view password) {
  keyring_.set_password(item, password);
  // Reached only when the write succeeded: if it throws, the remembered password stays.
  forget(item);
}

void ReadOnceKeyring::delete_password(const platform::KeyringItem& item) {
  keyring_.delete_password(item);
  forget(item);
}

void ReadOnceKeyring::forget(const platform::KeyringItem& item) {
  const std::lock_guard lock(mutex_);
  read_.erase({item.service(), item.account()});
}

}  // namespace kalvento::core::security
