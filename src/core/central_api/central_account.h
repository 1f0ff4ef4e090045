#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "core/central_api/central_account_requests.h"
#include "core/central_api/central_records.h"
#include "core/database/connection.h"
#include "core/profile_scope.h"
#include "core/profiles/overview.h"
#include "platform/keyring.h"

namespace kalvento::core::central_api {

// The answer of the account commands: the profiles overview after the change.
struct CentralAccountResult {
  profiles::MembershipProfilesOverview overview;
};

void to_json(nlohmann::ordered_json& out, const CentralAccountResult& result);

// The link to the central account lives in two places that are never updated together: the
// token in the keyring and the local account row of the registry. Each step fails with its own
// text and keeps what earlier steps did. `running` is the command's snapshot of the running
// profile, which the overview marks.

// Signs in, keeps the token, reads the account and links the local row to it.
CentralAccountResult connect_central_account_with_login(const database::PoolHandle& registry,
                                                        const ProfileScope& running,
                                                        platform::Keyring& keyring,
                                                        const CentralLoginRequest& request);

// Registers a new central account, then links it as sign-in does.
CentralAccountResult connect_central_account_with_register(const database::PoolHandle& registry,
                                                           const ProfileScope& running,
                                                           platform::Keyring& keyring,
                                                           const CentralRegisterRequest& request);

// Reads the signed-in account again with the stored token, at the row's address.
CentralAccountResult refresh_central_account(const database::PoolHandle& registry,
                                             const ProfileScope& running,
                                             platform::Keyring& keyring);

// Forgets the token and puts the row in local mode; the service is not told.
CentralAccountResult disconnect_central_account(const database::PoolHandle& registry,
                                                const ProfileScope& running,
                                                platform::Keyring& keyring);

// Chooses the connection mode and the address; needs no sign-in.
profiles::MembershipProfilesOverview update_membership_sync_mode(
    const database::PoolHandle& registry, const ProfileScope& running,
    const UpdateMembershipSyncModeRequest& request);

// Copies the central account into the local account row and sets it to server mode.
void apply_central_account(const database::PoolHandle& registry, const std::string& base_url,
                           const CentralAccount& account);

}  // namespace kalvento::core::central_api
