#pragma once

#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>

#include "platform/keyring.h"

namespace kalvento::core::security {

// A keyring for one run of work that reads the same items again and again: each item is read from
// the keyring below once and then answered from memory until this object goes. A keyring read
// opens an encrypted Secret Service session of its own, which costs more than the work it serves.
// The secrets stay in this object alone and are written nowhere. A failed read is not kept, so
// the next read asks again; a write or delete goes to the keyring below and forgets the item.
class ReadOnceKeyring final : public platform::Keyring {
 public:
  explicit ReadOnceKeyring(platform::Keyring& keyring) : keyring_(keyring) {}

  std::string get_password(const platform::KeyringItem& item) override;
  void set_password(const platform::KeyringItem& item, std::string_view password) override;
  void delete_password(const platform::KeyringItem& item) override;

 private:
  using Key = std::pair<std::string, std::string>;  // service, account

  void forget(const platform::KeyringItem& item);

  platform::Keyring& keyring_;
  std::mutex mutex_;
  std::map<Key, std::string> read_;
};

}  // namespace kalvento::core::security
