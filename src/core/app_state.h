#pragma once

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>

#include "core/database/connection.h"
#include "core/profiles/registry.h"

namespace kalvento::core {

// The running profile: the four fields always describe one profile and change together.
struct ActiveProfileRuntime {
  std::optional<std::int64_t> main_catalog_profile_id;
  std::filesystem::path database_path;
  std::string catalog_scope;
  database::PoolHandle db;
};

// The one state every command receives, built once by the set-up step. The registry paths and
// pool never change; the running profile sits behind a read-write lock that readers hold only
// to copy a value, so a command that took a pool keeps it across a profile switch.
class AppState {
 public:
  AppState(database::PoolHandle registry_db, std::filesystem::path app_db_path,
           std::filesystem::path profiles_dir, ActiveProfileRuntime runtime);

  const std::filesystem::path& app_db_path() const { return app_db_path_; }
  const std::filesystem::path& profiles_dir() const { return profiles_dir_; }
  const database::PoolHandle& registry_db() const { return registry_db_; }

  // Copies of the running profile, each read under the lock on its own.
  ActiveProfileRuntime active_runtime() const;
  database::PoolHandle profile_db() const;
  std::filesystem::path profile_db_path() const;
  std::string active_profile_catalog_scope() const;
  std::optional<std::int64_t> active_profile_main_catalog_profile_id() const;

  // Refuses catalog changes in a profile that reads another profile's catalog.
  void ensure_catalog_owner() const;

  // The database holding the catalog the running profile reads: its own, or its main catalog's.
  database::PoolHandle catalog_read_db();

  // Opens and migrates the profile's database, then makes it the running one.
  void switch_profile(const profiles::ProfileDto& profile);

 private:
  struct CatalogPool {
    std::filesystem::path path;
    database::PoolHandle db;
  };

  const database::PoolHandle registry_db_;
  const std::filesystem::path app_db_path_;
  const std::filesystem::path profiles_dir_;

  mutable std::shared_mutex runtime_lock_;
  ActiveProfileRuntime runtime_;

  // One migrated pool on the running profile's main catalog, kept until the next switch so that
  // catalog reads neither reopen the file nor rerun the migration check on every call.
  std::mutex catalog_lock_;
  std::optional<CatalogPool> catalog_;
};

}  // namespace kalvento::core
