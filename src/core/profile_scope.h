#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "core/database/connection.h"
#include "core/profiles/profile_claim.h"

namespace kalvento::core {

// The main catalog one running profile reads, opened and migrated on first use and then kept, so
// that catalog reads neither reopen the file nor rerun the migration check on every call. Shared
// by every snapshot of that profile; a profile switch starts a new one.
class MainCatalogLink {
 public:
  MainCatalogLink(database::PoolHandle registry_db,
                  std::optional<std::int64_t> main_catalog_profile_id);

  // The main catalog's pool; a UserError when the link or the linked profile is missing.
  database::PoolHandle open();

 private:
  const database::PoolHandle registry_db_;
  const std::optional<std::int64_t> main_catalog_profile_id_;

  std::mutex lock_;
  std::filesystem::path path_;
  database::PoolHandle db_;
};

// One profile as a command sees it from its start to its end: taken once, handed down, never read
// again from the shared state, so a profile switch during the command cannot mix two profiles.
// A plain value: a queued job keeps the one of the profile it was queued for.
struct ProfileScope {
  // The profile's code: the name of its folder, and the prefix that keeps its keyring items apart
  // from other profiles'.
  std::string code;
  std::filesystem::path database_path;
  std::string catalog_scope;
  // The profile's own database: its settings, dictionary and publications.
  database::PoolHandle db;
  // Set when the profile reads its products from a main catalog.
  std::shared_ptr<MainCatalogLink> main_catalog;
  // Keeps the profile this process's own for as long as a command or a job works on it, also
  // after a switch to another profile.
  profiles::ProfileClaim claim;

  // Whether products, variants and feeds come from another profile's catalog.
  bool reads_main_catalog() const;

  // Refuses catalog changes in a profile that reads another profile's catalog.
  void ensure_catalog_owner() const;

  // The database holding the catalog the profile reads: its own, or its main catalog's.
  database::PoolHandle catalog_db() const;
};

// The scope of a profile row's values, with its main-catalog link when its scope asks for one.
ProfileScope make_profile_scope(const database::PoolHandle& registry_db, std::string code,
                                std::optional<std::int64_t> main_catalog_profile_id,
                                std::filesystem::path database_path, std::string catalog_scope,
                                database::PoolHandle db, profiles::ProfileClaim claim);

}  // namespace kalvento::core
