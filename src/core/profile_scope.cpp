/*
 * Builds the view of a profile that a command works with, and decides which database its catalog
 * reads use: the profile's own pool, or a main catalog's pool found through the registry.
 * make_profile_scope attaches a link only when the scope text asks for one. Copies of a scope
 * share that link, so the pool opened by the first catalog_db() call serves the later ones.
 */
#include "core/profile_scope.h"

#include <SQLiteCpp/Statement.h>

#include "core/database/initialize.h"
#include "core/profiles/profile_folder.h"
#include "core/profiles/profile_rules.h"
#include "core/profiles/registry.h"
#include "platform/user_error.h"

namespace kalvento::core {

MainCatalogLink::MainCatalogLink(database::PoolHandle registry_db,
                                 std::optional<std::int64_t> main_catalog_profile_id)
    : registry_db_(std::move(registry_db)), main_catalog_profile_id_(main_catalog_profile_id) {}

// The registry row is read on each call, so a changed database path is noticed; the catalog itself
// is opened again only when that path differs from the cached one.
database::PoolHandle MainCatalogLink::open() {
  if (!main_catalog_profile_id_) {
    throw UserError("Bu profil ana katalog kullanıyor ancak bağlı ana katalog profili bulunamadı.");
  }
  profiles::ProfileDto main_catalog;
  {
    database::PooledConnection registry = registry_db_->acquire();
    SQLite::Statement query(*registry,
                            std::string(profiles::kSelectProfiles) + " WHERE id = ?1 LIMIT 1");
    query.bind(1, *main_catalog_profile_id_);
    if (!query.executeStep()) throw UserError("Bağlı ana katalog profili bulunamadı.");
    main_catalog = profiles::profile_from_row(query, registry_db_);
  }
  const std::filesystem::path path = main_catalog.database_path;
  // Held through the opening as well, so two first callers cannot both run the migration.
  std::lock_guard guard(lock_);
  if (db_ && path_ == path) return db_;
  profiles::require_profile_database(main_catalog);
  db_ = database::initialize(path);
  // Set only after initialize() succeeds: if it throws, path_ and db_ still describe the same
  // earlier state and the next call tries again.
  path_ = path;
  return db_;
}

bool ProfileScope::reads_main_catalog() const {
  return catalog_scope == profiles::kMainCatalogScope;
}

void ProfileScope::ensure_catalog_owner() const {
  if (reads_main_catalog()) {
    throw UserError(
        "Bu profil ana katalogdan ürün kullanıyor. Ürün, XML, marka, kategori ve seçenek ana "
        "verileri sadece ana katalog profilinde düzenlenebilir.");
  }
}

// Relies on main_catalog being set whenever the scope text is the main-catalog one, which
// make_profile_scope ensures.
database::PoolHandle ProfileScope::catalog_db() const {
  return reads_main_catalog() ? main_catalog->open() : db;
}

ProfileScope make_profile_scope(const database::PoolHandle& registry_db, std::string code,
                                std::optional<std::int64_t> main_catalog_profile_id,
                                std::filesystem::path database_path, std::string catalog_scope,
                                database::PoolHandle db, profiles::ProfileClaim claim) {
  ProfileScope scope{
      std::move(code), std::move(database_path), std::move(catalog_scope), std::move(db),
      nullptr,         std::move(claim)};
  // Asks the finished scope, because the catalog_scope parameter has been moved from. A missing id
  // is accepted here and reported by open() at the first catalog read.
  if (scope.reads_main_catalog()) {
    scope.main_catalog = std::make_shared<MainCatalogLink>(registry_db, main_catalog_profile_id);
  }
  return scope;
}

}  // namespace kalvento::core
