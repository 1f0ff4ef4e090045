/*
 * Gives keyring tests a self-restoring environment variable, a check of whether the desktop
 * keyring can be used, and a temporary outage for either backend. Both cut_off() functions hand
 * back a Restorer, and the outage lasts only as long as the caller keeps it.
 */
#include "support/keyring_backends.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <optional>

namespace kalvento::testing {

ScopedEnv::ScopedEnv(const char* name, const std::string& value) : name_(name) {
  // Copied, since setenv may invalidate the pointer getenv returned. A null previous_ means the
  // variable was unset, which differs from set but empty.
  if (const char* previous = std::getenv(name)) previous_ = std::make_unique<std::string>(previous);
  setenv(name, value.c_str(), 1);
}

ScopedEnv::~ScopedEnv() {
  if (previous_) {
    setenv(name_.c_str(), previous_->c_str(), 1);
  } else {
    unsetenv(name_.c_str());
  }
}

platform::SecretServiceKeyring::Options secret_service_test_options() {
  return {fmt::format("com.kalvento.desktop.Test.p{}", getpid()), std::chrono::seconds(5)};
}

namespace {

// Why the desktop keyring cannot be used, or none when it can: an item written and deleted.
std::optional<std::string> secret_service_unavailable() {
  platform::SecretServiceKeyring keyring(secret_service_test_options());
  const platform::KeyringItem probe("com.kalvento.desktop.test-probe", "probe");
  try {
    keyring.set_password(probe, "probe");
    keyring.delete_password(probe);
    return std::nullopt;
  } catch (const platform::KeyringError& error) {
    return std::string(error.what());
  }
}

}  // namespace

void require_secret_service() {
  // Probed once per process; later calls reuse the first outcome.
  static const std::optional<std::string> unavailable = secret_service_unavailable();
  if (!unavailable) return;
  const std::string why = fmt::format(
      "no unlocked Secret Service to test against ({}); scripts/test runs these tests inside "
      "dbus-run-session with an unlocked gnome-keyring-daemon",
      *unavailable);
  // Either macro returns from this function alone; called in SetUp, the failure or skip also keeps
  // the test body from running.
  if (std::getenv("KALVENTO_TEST_SESSION") != nullptr) {
    FAIL() << why;
  } else {
    GTEST_SKIP() << why;
  }
}

std::unique_ptr<Restorer> MemoryKeyringBackend::cut_off() {
  keyring_->set_reachable(false);
  return std::make_unique<Restorer>([keyring = keyring_] { keyring->set_reachable(true); });
}

std::unique_ptr<Restorer> SecretServiceBackend::cut_off() {
  auto redirect =
      std::make_shared<ScopedEnv>("SECRET_SERVICE_BUS_NAME", "org.kalvento.Test.NoSecretService");
  // std::function needs a copyable callable and ScopedEnv cannot be copied, hence the shared
  // pointer.
  return std::make_unique<Restorer>([redirect]() mutable { redirect.reset(); });
}

}  // namespace kalvento::testing
