/*
 * Clears the variables listed here for the length of a test and points the storage base URL at the
 * fake server. The constructor saves what was set before and the destructor puts it back.
 */
#include "support/bunny_test_environment.h"

#include <cstdlib>

#include "core/images/bunny_storage_client.h"
#include "core/security/credential_store.h"

namespace kalvento::testing {
namespace {

constexpr const char* kVariables[] = {"BUNNY_STORAGE_ZONE", "BUNNY_PULL_ZONE_URL",
                                      "BUNNY_ACCESS_KEY", "BUNNY_STORAGE_REGION",
                                      core::images::kBunnyStorageBaseUrlOverride};

}  // namespace

BunnyTestEnvironment::BunnyTestEnvironment() {
  for (const char* name : kVariables) {
    const char* value = std::getenv(name);
    // An empty optional records that the variable was not set, so the destructor unsets it again
    // instead of leaving an empty value.
    saved_env_[name] = value ? std::optional<std::string>(value) : std::nullopt;
    unsetenv(name);
  }
  // Must follow the loop, which has just unset this same variable.
  setenv(core::images::kBunnyStorageBaseUrlOverride, cdn_.base_url().c_str(), 1);
}

BunnyTestEnvironment::~BunnyTestEnvironment() {
  for (const auto& [name, value] : saved_env_) {
    if (value) {
      setenv(name.c_str(), value->c_str(), 1);
    } else {
      unsetenv(name.c_str());
    }
  }
}

std::optional<std::string> BunnyTestEnvironment::stored_access_key() {
  try {
    return keyring_->get_password(platform::KeyringItem(
        core::security::kAppSecretsService, core::security::kBunnyStorageAccessKeyAccount));
  } catch (const platform::KeyringError&) {
    // Any keyring error reads as no item.
    return std::nullopt;
  }
}

// Saves nothing itself: a name outside kVariables would stay set after the test.
void BunnyTestEnvironment::set_env(const std::string& name, const std::string& value) {
  setenv(name.c_str(), value.c_str(), 1);
}

}  // namespace kalvento::testing
