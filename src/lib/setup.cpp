#include "lib/setup.h"

#include <fmt/format.h>

#include "core/orders/workflow_jobs.h"
#include "core/profiles/startup.h"
#include "platform/data_dir.h"
#include "platform/user_error.h"

namespace kalvento {

std::shared_ptr<core::AppState> setup_step(const std::optional<std::filesystem::path>& data_dir) {
  const std::filesystem::path dir =
      std::filesystem::absolute(data_dir ? *data_dir : platform::default_data_dir());
  std::error_code error;
  std::filesystem::create_directories(dir, error);
  if (error) {
    throw UserError(
        fmt::format("Uygulama veri klasörü oluşturulamadı: {}: {}", dir.string(), error.message()));
  }
  // The folder holds the user's catalog, orders and exports: for the user alone, also when it
  // was made by an earlier version with wider rights.
  std::filesystem::permissions(dir, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::replace, error);
  // The job runner's table gets the handlers of the other modules' job types before any command
  // can run a step.
  core::orders::register_workflow_job_handlers();
  core::profiles::ProfileBootstrap bootstrap = core::profiles::initialize_profile_system(dir);
  core::ProfileScope running = core::make_profile_scope(
      bootstrap.registry_db, bootstrap.active_profile.code,
      bootstrap.active_profile.main_catalog_profile_id, std::move(bootstrap.active_db_path),
      std::move(bootstrap.active_profile.catalog_scope), std::move(bootstrap.active_db),
      std::move(*bootstrap.active_claim));
  return std::make_shared<core::AppState>(std::move(bootstrap.registry_db),
                                          std::move(bootstrap.app_db_path),
                                          std::move(bootstrap.profiles_dir), std::move(running));
}

}  // namespace kalvento
