#include "core/app_state.h"

#include <SQLiteCpp/Statement.h>

#include "core/database/initialize.h"
#include "core/profiles/profile_rules.h"
#include "platform/user_error.h"

namespace kalvento::core {

using profiles::kMainCatalogScope;

AppState::AppState(database::PoolHandle registry_db, std::filesystem::path app_db_path,
                   std::filesystem::path profiles_dir, ActiveProfileRuntime runtime)
    : registry_db_(std::move(registry_db)),
      app_db_path_(std::move(app_db_path)),
      profiles_dir_(std::move(profiles_dir)),
      runtime_(std::move(runtime)) {}

ActiveProfileRuntime AppState::active_runtime() const {
  std::shared_lock lock(runtime_lock_);
  return runtime_;
}

database::PoolHandle AppState::profile_db() const {
  std::shared_lock lock(runtime_lock_);
  return runtime_.db;
}

std::filesystem::path AppState::profile_db_path() const {
  std::shared_lock lock(runtime_lock_);
  return runtime_.database_path;
}

std::string AppState::active_profile_catalog_scope() const {
  std::shared_lock lock(runtime_lock_);
  return runtime_.catalog_scope;
}

std::optional<std::int64_t> AppState::active_profile_main_catalog_profile_id() const {
  std::shared_lock lock(runtime_lock_);
  return runtime_.main_catalog_profile_id;
}

void AppState::ensure_catalog_owner() const {
  if (active_profile_catalog_scope() == kMainCatalogScope) {
    throw UserError(
        "Bu profil ana katalogdan ürün kullanıyor. Ürün, XML, marka, kategori ve seçenek ana "
        "verileri sadece ana katalog profilinde düzenlenebilir.");
  }
}

database::PoolHandle AppState::catalog_read_db() {
  // One snapshot, so the scope, the link and the own pool all belong to the same profile.
  const ActiveProfileRuntime runtime = active_runtime();
  if (runtime.catalog_scope != kMainCatalogScope) return runtime.db;
  if (!runtime.main_catalog_profile_id) {
    throw UserError("Bu profil ana katalog kullanıyor ancak bağlı ana katalog profili bulunamadı.");
  }
  std::filesystem::path path;
  {
    database::PooledConnection registry = registry_db_->acquire();
    SQLite::Statement query(*registry, "SELECT database_path FROM profiles WHERE id = ?1 LIMIT 1");
    query.bind(1, *runtime.main_catalog_profile_id);
    if (!query.executeStep()) throw UserError("Bağlı ana katalog profili bulunamadı.");
    path = query.getColumn(0).getString();
  }
  std::lock_guard guard(catalog_lock_);
  if (catalog_ && catalog_->path == path) return catalog_->db;
  database::PoolHandle db = database::initialize(path);
  catalog_ = CatalogPool{path, db};
  return db;
}

void AppState::switch_profile(const profiles::ProfileDto& profile) {
  const std::filesystem::path path(profile.database_path);
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
  ActiveProfileRuntime next{profile.main_catalog_profile_id, path, profile.catalog_scope,
                            database::initialize(path)};
  // The previous pool and catalog pool are let go after the locks are released: closing their
  // last connections may checkpoint the file, which must not happen under a lock.
  {
    std::unique_lock lock(runtime_lock_);
    std::swap(runtime_, next);
  }
  std::optional<CatalogPool> previous_catalog;
  {
    std::lock_guard guard(catalog_lock_);
    std::swap(catalog_, previous_catalog);
  }
}

}  // namespace kalvento::core
