#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace kalvento::platform {

// A failure of the keyring; its text is one of the fixed texts below, never a secret.
class KeyringError : public std::runtime_error {
 public:
  static KeyringError no_entry();
  static KeyringError not_utf8();
  static KeyringError invalid_attribute(std::string_view attribute, std::string_view reason);
  // The keyring cannot be reached: no service, a locked keyring, no answer in time.
  static KeyringError no_storage_access(std::string_view status);
  static KeyringError platform_failure(std::string_view status);

  // Whether the item asked for does not exist, as opposed to a keyring that failed.
  bool is_no_entry() const { return no_entry_; }

 private:
  explicit KeyringError(const std::string& text, bool no_entry = false)
      : std::runtime_error(text), no_entry_(no_entry) {}

  bool no_entry_;
};

// The address of one generic-password item. Both names must be non-empty: the Secret Service
// accepts empty attribute values, and an item without a name would match far more than itself.
class KeyringItem {
 public:
  // Throws KeyringError ("Attribute service …" / "Attribute user …") for an empty name.
  KeyringItem(std::string service, std::string account);

  const std::string& service() const { return service_; }
  const std::string& account() const { return account_; }

 private:
  std::string service_;
  std::string account_;
};

// Generic-password items addressed by service and account. Every call blocks until the keyring
// answers and throws KeyringError on failure; a missing item is KeyringError::no_entry().
class Keyring {
 public:
  virtual ~Keyring() = default;

  virtual std::string get_password(const KeyringItem& item) = 0;
  // Creates the item, or replaces the password of the one already there.
  virtual void set_password(const KeyringItem& item, std::string_view password) = 0;
  virtual void delete_password(const KeyringItem& item) = 0;
};

// The password bytes as text, or KeyringError::not_utf8() when they are not valid UTF-8.
std::string password_text(std::string bytes);

}  // namespace kalvento::platform
