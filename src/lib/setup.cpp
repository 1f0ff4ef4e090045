#include "lib/setup.h"

#include <fmt/format.h>

#include "core/catalog/dictionary_key_upgrade.h"
#include "core/database/initialize.h"
#include "core/import/import_xml_job.h"
#include "core/orders/workflow_jobs.h"
#include "core/price_stock/price_stock_job.h"
#include "core/profiles/startup.h"
#include "core/publishing/marketplace_jobs.h"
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
  // Before the first profile database opens, the rooms register what lower rooms run for them:
  // the storage room's upgrades of their older rows, and the runner's handlers of their job types.
  core::database::register_file_upgrade(core::catalog::upgrade_dictionary_keys);
  core::import::register_job_handlers();
  core::publishing::register_job_handlers();
  core::price_stock::register_job_handlers();
  core::orders::register_job_handlers();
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
