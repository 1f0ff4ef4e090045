#include "core/app_state.h"

#include <mutex>

#include "core/database/initialize.h"
#include "core/interrupted_work.h"

namespace kalvento::core {

AppState::AppState(database::PoolHandle registry_db, std::filesystem::path app_db_path,
                   std::filesystem::path profiles_dir, ProfileScope running)
    : registry_db_(std::move(registry_db)),
      app_db_path_(std::move(app_db_path)),
      profiles_dir_(std::move(profiles_dir)),
      running_(std::move(running)) {
  if (running_.claim.first()) recover_interrupted_work(running_);
}

ProfileScope AppState::profile_scope() const {
  std::shared_lock lock(running_lock_);
  return running_;
}

void AppState::switch_profile(const profiles::ProfileDto& profile, profiles::ProfileClaim claim) {
  const std::filesystem::path path(profile.database_path);
  const bool first = claim.first();
  ProfileScope next =
      make_profile_scope(registry_db_, profile.code, profile.main_catalog_profile_id, path,
                         profile.catalog_scope, database::initialize(path), std::move(claim));
  if (first) recover_interrupted_work(next);
  // The previous pools are let go after the lock is released: closing their last connections may
  // checkpoint the file, which must not happen under the lock.
  {
    std::unique_lock lock(running_lock_);
    std::swap(running_, next);
  }
}

}  // namespace kalvento::core
