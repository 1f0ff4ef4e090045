#pragma once

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

#include "core/database/connection.h"
#include "core/profiles/profile_claim.h"
#include "core/profiles/registry.h"

namespace kalvento::core::profiles {

// What the profile system's start-up hands to the shared state.
struct ProfileBootstrap {
  ProfileDto active_profile;
  // This process's hold on the active profile, taken before its database was opened.
  std::optional<ProfileClaim> active_claim;
  std::filesystem::path app_db_path;
  std::filesystem::path active_db_path;
  std::filesystem::path profiles_dir;
  database::PoolHandle registry_db;
  database::PoolHandle active_db;
};

// Start-up failed; the application does not start. The lower-layer error, when there is one, is
// nested inside.
class ProfileInitError : public std::runtime_error {
 public:
  enum class Kind { Io, Database, BusinessDatabase, MissingActiveProfile };

  ProfileInitError(Kind kind, const std::string& cause_text);

  Kind kind() const { return kind_; }

 private:
  Kind kind_;
};

// Creates the profiles folder, opens and upgrades the registry `app.db` in `data_dir`, makes sure
// the account record and a profile exist, chooses the running profile, takes it for this process
// and opens and migrates its database. Safe to repeat: a normal second start changes no row.
// Throws UserError when the running profile's database is missing or another process runs it.
ProfileBootstrap initialize_profile_system(const std::filesystem::path& data_dir);

}  // namespace kalvento::core::profiles
