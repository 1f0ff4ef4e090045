#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/keyring.h"
#include "platform/secret_service_keyring.h"
#include "support/memory_keyring.h"

namespace kalvento::testing {

// Sets an environment variable for its lifetime, then puts the old value back.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_;
  std::unique_ptr<std::string> previous_;
};

// Runs its action when it goes out of scope.
class Restorer {
 public:
  explicit Restorer(std::function<void()> restore) : restore_(std::move(restore)) {}
  ~Restorer() { restore_(); }
  Restorer(const Restorer&) = delete;
  Restorer& operator=(const Restorer&) = delete;

 private:
  std::function<void()> restore_;
};

// Options for a Secret Service keyring in tests: the schema name is this process's own, so that
// test processes sharing one keyring never see each other's items, nor the program's real ones.
platform::SecretServiceKeyring::Options secret_service_test_options();

// For a test that needs the desktop keyring: skips it when no unlocked Secret Service answers
// (a developer running the binary outside a keyring session), or fails it under scripts/test,
// where one must. Call from SetUp or the test body.
void require_secret_service();

// The two keyrings that the typed tests run against.
struct MemoryKeyringBackend {
  static constexpr const char* kName = "Memory";

  void require_available() {}
  std::shared_ptr<platform::Keyring> keyring() const { return keyring_; }
  // Until the Restorer goes, every keyring call fails as an unreachable keyring does.
  [[nodiscard]] std::unique_ptr<Restorer> cut_off();

 private:
  std::shared_ptr<MemoryKeyring> keyring_ = std::make_shared<MemoryKeyring>();
};

struct SecretServiceBackend {
  static constexpr const char* kName = "SecretService";

  void require_available() { require_secret_service(); }
  std::shared_ptr<platform::Keyring> keyring() const { return keyring_; }
  // Points libsecret at a bus name that nobody owns.
  [[nodiscard]] std::unique_ptr<Restorer> cut_off();

 private:
  std::shared_ptr<platform::Keyring> keyring_ =
      std::make_shared<platform::SecretServiceKeyring>(secret_service_test_options());
};

struct KeyringBackendName {
  template <typename Backend>
  static std::string GetName(int) {
    return Backend::kName;
  }
};

}  // namespace kalvento::testing
