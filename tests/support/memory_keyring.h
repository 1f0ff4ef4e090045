#pragma once

#include <map>
#include <mutex>
#include <string>
#include <utility>

#include "platform/keyring.h"

namespace kalvento::testing {

// A keyring held in memory, for tests: it answers like the Secret Service, and can be made to
// answer like an unreachable one.
class MemoryKeyring final : public platform::Keyring {
 public:
  std::string get_password(const platform::KeyringItem& item) override;
  void set_password(const platform::KeyringItem& item, std::string_view password) override;
  void delete_password(const platform::KeyringItem& item) override;

  // While false, every call fails as an unreachable keyring does.
  void set_reachable(bool reachable);

 private:
  void check_reachable() const;

  std::mutex mutex_;
  bool reachable_ = true;
  std::map<std::pair<std::string, std::string>, std::string> passwords_;
};

}  // namespace kalvento::testing
