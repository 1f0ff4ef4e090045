#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "core/app_state.h"
#include "core/profiles/overview.h"
#include "core/profiles/profile_requests.h"
#include "core/profiles/registry.h"
#include "platform/keyring.h"

namespace kalvento::core {

// Creating, activating and deleting profiles change the registry and the running state together,
// so they live beside AppState, above the registry reads of profiles/ that AppState itself uses.

struct ActivateProfileResult {
  profiles::ProfileDto profile;
  bool requires_restart = false;
  std::string message;
};

void to_json(nlohmann::ordered_json& out, const ActivateProfileResult& result);

// `running` is the command's snapshot of the running profile: the overviews mark it. Creating,
// activating and deleting run one at a time (AppState::profile_lifecycle_lock).

// Creates a profile, its folder and its migrated database; the new profile starts inactive
// unless it is the first one. Answers the refreshed overview.
profiles::MembershipProfilesOverview create_profile(const AppState& state,
                                                    const ProfileScope& running,
                                                    const profiles::CreateProfileRequest& request);

// Flags the profile active in the registry, then makes its database the running one. When the
// second half fails, the registry already names the new profile while the previous one keeps
// running: a pending switch, completed by activating again or by a restart.
ActivateProfileResult activate_profile(AppState& state,
                                       const profiles::ActivateProfileRequest& request);

// Stores the profile's theme; the running state is not touched.
profiles::MembershipProfilesOverview update_profile_theme(
    const AppState& state, const ProfileScope& running,
    const profiles::UpdateProfileThemeRequest& request);

// Deletes a profile that is neither running (as the state says once the lifecycle lock is held),
// flagged active nor another profile's main catalog: first the keyring items its accounts refer
// to, then its registry row, then what it left on disk.
profiles::MembershipProfilesOverview delete_profile(const AppState& state,
                                                    const ProfileScope& running,
                                                    platform::Keyring& keyring,
                                                    const profiles::DeleteProfileRequest& request);

}  // namespace kalvento::core
