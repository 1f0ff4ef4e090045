#pragma once

#include <chrono>
#include <string>

#include "platform/keyring.h"

namespace kalvento::platform {

// The schema name that every item of the program carries (libsecret's "xdg:schema" attribute).
inline constexpr const char* kSecretSchemaName = "com.kalvento.desktop.Credential";

// Generic-password items in the desktop's Secret Service (gnome-keyring and the like) through
// libsecret, addressed by the string attributes "service" and "account"; new items go to the
// default collection (the login keyring). Each call opens its own handle on the service and never
// prompts: a locked keyring, a missing service and a service that
// does not answer within the deadline all fail with KeyringError::no_storage_access(). Nothing is
// ever written anywhere but the Secret Service.
class SecretServiceKeyring final : public Keyring {
 public:
  struct Options {
    std::string schema_name;
    std::chrono::milliseconds deadline;
  };

  // The program's schema and a deadline of five seconds.
  SecretServiceKeyring();
  explicit SecretServiceKeyring(Options options);

  std::string get_password(const KeyringItem& item) override;
  void set_password(const KeyringItem& item, std::string_view password) override;
  void delete_password(const KeyringItem& item) override;

 private:
  Options options_;
};

}  // namespace kalvento::platform
