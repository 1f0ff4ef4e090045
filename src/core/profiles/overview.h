#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "core/database/connection.h"
#include "core/profiles/registry.h"

namespace kalvento::core::profiles {

// The account's link to the central account service, as the profile screens summarise it.
struct CentralSyncSummary {
  std::string mode;
  std::optional<std::string> server_base_url;
  std::optional<std::string> last_synced_at;
};

// Everything the front-end draws about profiles. `active_profile` is the registry's choice and
// `active_profile_database_path` the running state's; they differ only while a switch is pending.
struct MembershipProfilesOverview {
  MembershipAccountDto membership;
  std::vector<ProfileDto> profiles;
  std::optional<ProfileDto> active_profile;
  std::string active_profile_database_path;
  CentralSyncSummary sync_summary;
};

void to_json(nlohmann::ordered_json& out, const CentralSyncSummary& summary);
void to_json(nlohmann::ordered_json& out, const MembershipProfilesOverview& overview);

// Every registry profile with zero counts: the registry-active first, then the latest changed.
std::vector<ProfileDto> list_profiles(const database::PoolHandle& registry);

// Fills each profile's product and active-marketplace counts from its own database, one profile
// after the other on a short-lived pool. A missing file stays at zero and is not created; no
// failure reaches the caller.
std::vector<ProfileDto> hydrate_profile_summaries(std::vector<ProfileDto> profiles);

// Builds the overview from scratch; `running_database_path` is the running profile's database.
MembershipProfilesOverview profiles_overview(const database::PoolHandle& registry,
                                             const std::filesystem::path& running_database_path);

}  // namespace kalvento::core::profiles
