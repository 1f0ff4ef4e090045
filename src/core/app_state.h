#pragma once

#include <filesystem>
#include <mutex>
#include <shared_mutex>

#include "core/database/connection.h"
#include "core/profile_scope.h"
#include "core/profiles/registry.h"

namespace kalvento::core {

// The one state every command receives, built once by the set-up step. The registry paths and
// pool never change; the running profile sits behind a read-write lock that readers hold only to
// copy it, so a command that took its snapshot keeps it across a profile switch. Work that a gone
// process left running in a profile's database is recovered when this process takes the profile
// with no hold on it alive in the process (ProfileClaim::first): never while a process runs it.
class AppState {
 public:
  AppState(database::PoolHandle registry_db, std::filesystem::path app_db_path,
           std::filesystem::path profiles_dir, ProfileScope running);

  const std::filesystem::path& app_db_path() const { return app_db_path_; }
  const std::filesystem::path& profiles_dir() const { return profiles_dir_; }
  const database::PoolHandle& registry_db() const { return registry_db_; }

  // A snapshot of the running profile; a command takes one at its start and reads nothing else
  // of the running profile.
  ProfileScope profile_scope() const;

  // Opens and migrates the profile's database, then makes it the running one, held by `claim`.
  void switch_profile(const profiles::ProfileDto& profile, profiles::ProfileClaim claim);

  // Held for the whole of creating, activating and deleting a profile. Each of them reads the
  // registry and the running profile and then acts on what it read; run side by side, a deletion
  // could remove the profile that an activation had just made the running one, and two creations
  // of one name could choose the same code.
  std::mutex& profile_lifecycle_lock() const { return profile_lifecycle_lock_; }

 private:
  const database::PoolHandle registry_db_;
  const std::filesystem::path app_db_path_;
  const std::filesystem::path profiles_dir_;

  mutable std::shared_mutex running_lock_;
  mutable std::mutex profile_lifecycle_lock_;
  ProfileScope running_;
};

}  // namespace kalvento::core
