#pragma once

#include <filesystem>

#include "platform/keyring.h"

namespace kalvento::core::profiles {

// Deletes the keyring items that the profile database at `path` refers to: the credentials of its
// marketplace accounts and of its invoice provider accounts. A file that is missing or is no
// profile database refers to none, and an item already gone is no error. An unreachable keyring
// fails with the credential store's text, so that the profile is not removed while its secrets
// stay behind.
void delete_profile_secrets(platform::Keyring& keyring, const std::filesystem::path& path);

}  // namespace kalvento::core::profiles
