#include "core/profile_lifecycle.h"

#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>
#include <fmt/format.h>

#include <filesystem>
#include <mutex>
#include <optional>
#include <vector>

#include "core/database/initialize.h"
#include "core/profiles/profile_claim.h"
#include "core/profiles/profile_codes.h"
#include "core/profiles/profile_folder.h"
#include "core/profiles/profile_rules.h"
#include "core/profiles/profile_secrets.h"
#include "core/shared/timestamps.h"
#include "platform/user_error.h"

namespace kalvento::core {
namespace {

namespace fs = std::filesystem;

std::int64_t count(const database::PoolHandle& registry, const char* sql, std::int64_t id) {
  database::PooledConnection db = registry->acquire();
  SQLite::Statement query(*db, sql);
  query.bind(1, id);
  query.executeStep();
  return query.getColumn(0).getInt64();
}

// The main catalog a new profile reads: none for a private profile, else an existing private one.
std::optional<std::int64_t> main_catalog_link(const database::PoolHandle& registry,
                                              const std::string& scope,
                                              std::optional<std::int64_t> requested) {
  if (scope != profiles::kMainCatalogScope) return std::nullopt;
  if (!requested || *requested <= 0) {
    throw UserError("Ana katalogdan kullanmak için bir ürün havuzu seçmelisiniz.");
  }
  if (profiles::get_profile(registry, *requested).catalog_scope != profiles::kPrivateScope) {
    throw UserError("Ana katalog olarak sadece kendi ürün havuzu olan bir profil seçilebilir.");
  }
  return requested;
}

std::int64_t insert_profile(const database::PoolHandle& registry,
                            const profiles::ProfileDto& profile) {
  database::PooledConnection db = registry->acquire();
  SQLite::Statement insert(*db, R"sql(
INSERT INTO profiles (
  membership_account_id, name, code, database_path, catalog_scope, main_catalog_profile_id,
  theme_key, is_active, created_at, updated_at
)
VALUES (?1, ?2, ?3, ?4, ?5, ?6, 'default', ?7, ?8, ?9))sql");
  insert.bind(1, profile.membership_account_id);
  insert.bind(2, profile.name);
  insert.bind(3, profile.code);
  insert.bind(4, profile.database_path);
  insert.bind(5, profile.catalog_scope);
  if (profile.main_catalog_profile_id) insert.bind(6, *profile.main_catalog_profile_id);
  insert.bind(7, profile.is_active);
  insert.bind(8, profile.created_at);
  insert.bind(9, profile.updated_at);
  insert.exec();
  return db->getLastInsertRowid();
}

}  // namespace

void to_json(nlohmann::ordered_json& out, const ActivateProfileResult& result) {
  out = nlohmann::ordered_json{{"profile", result.profile},
                               {"requires_restart", result.requires_restart},
                               {"message", result.message}};
}

profiles::MembershipProfilesOverview create_profile(const AppState& state,
                                                    const ProfileScope& running,
                                                    const profiles::CreateProfileRequest& request) {
  const database::PoolHandle& registry = state.registry_db();
  profiles::ProfileDto profile;
  profile.name = profiles::required_profile_name(request.name);
  profile.catalog_scope = profiles::normalize_catalog_scope(request.catalog_scope);
  // The code is chosen and inserted under the lock, so two creations of one name never collide.
  std::lock_guard lifecycle(state.profile_lifecycle_lock());
  profile.created_at = profile.updated_at = shared::now_rfc3339();
  profile.membership_account_id = profiles::default_membership(registry).id;
  // The code is the folder name, so it comes from the slug alone, never from the typed name.
  profile.code = profiles::unique_profile_code(registry, profile.name);
  profile.main_catalog_profile_id =
      main_catalog_link(registry, profile.catalog_scope, request.main_catalog_profile_id);

  const fs::path path = profiles::profile_database_path(state.profiles_dir(), profile.code);
  profiles::create_profile_folder(path.parent_path());
  database::initialize(path);
  profile.database_path = path.string();

  {
    database::PooledConnection db = registry->acquire();
    profile.is_active = db->execAndGet("SELECT COUNT(*) FROM profiles").getInt64() == 0 ? 1 : 0;
  }
  const std::int64_t id = insert_profile(registry, profile);
  // The new row must read back before the overview shows it.
  profiles::get_profile(registry, id);
  return profiles::profiles_overview(registry, running.database_path);
}

ActivateProfileResult activate_profile(AppState& state,
                                       const profiles::ActivateProfileRequest& request) {
  if (request.profile_id < 1) throw UserError("Aktifleştirilecek profil seçilmeli.");
  std::lock_guard lifecycle(state.profile_lifecycle_lock());
  const database::PoolHandle& registry = state.registry_db();
  profiles::ProfileDto profile = profiles::get_profile(registry, request.profile_id);
  // Checked before the registry names the profile active, so that a profile this process cannot
  // run never becomes the one the next start opens.
  profiles::require_profile_database(profile);
  profiles::ProfileClaim claim = profiles::ProfileClaim::take(profile);
  const std::string now = shared::now_rfc3339();
  {
    database::PooledConnection db = registry->acquire();
    SQLite::Transaction transaction(*db);
    SQLite::Statement clear(*db, "UPDATE profiles SET is_active = 0, updated_at = ?1");
    clear.bind(1, now);
    clear.exec();
    SQLite::Statement flag(*db, "UPDATE profiles SET is_active = 1, updated_at = ?1 WHERE id = ?2");
    flag.bind(1, now);
    flag.bind(2, profile.id);
    flag.exec();
    transaction.commit();
  }
  profile.is_active = 1;
  profile.updated_at = now;
  state.switch_profile(profile, std::move(claim));
  return {profile, false, "Profil değiştirildi. Yeni çalışma alanı hazır."};
}

profiles::MembershipProfilesOverview update_profile_theme(
    const AppState& state, const ProfileScope& running,
    const profiles::UpdateProfileThemeRequest& request) {
  if (request.profile_id < 1) throw UserError("Tema güncellenecek profil seçilmeli.");
  const std::string theme_key = profiles::normalize_profile_theme_key(request.theme_key);
  const database::PoolHandle& registry = state.registry_db();
  {
    database::PooledConnection db = registry->acquire();
    SQLite::Statement update(*db,
                             "UPDATE profiles SET theme_key = ?1, updated_at = ?2 WHERE id = ?3");
    update.bind(1, theme_key);
    update.bind(2, shared::now_rfc3339());
    update.bind(3, request.profile_id);
    if (update.exec() == 0) throw UserError("Profil bulunamadı.");
  }
  profiles::get_profile(registry, request.profile_id);
  return profiles::profiles_overview(registry, running.database_path);
}

profiles::MembershipProfilesOverview delete_profile(const AppState& state, const ProfileScope&,
                                                    platform::Keyring& keyring,
                                                    const profiles::DeleteProfileRequest& request) {
  if (request.profile_id < 1) throw UserError("Silinecek profil seçilmeli.");
  std::lock_guard lifecycle(state.profile_lifecycle_lock());
  // Read again under the lock: an activation that finished after this command began may have
  // made another profile the running one.
  const fs::path running_path = state.profile_scope().database_path;
  const database::PoolHandle& registry = state.registry_db();
  const profiles::ProfileDto profile = profiles::get_profile(registry, request.profile_id);
  if (profile.is_active == 1 || fs::path(profile.database_path) == running_path) {
    throw UserError("Şu an kullanılan profil silinemez. Önce başka bir profile geçin.");
  }
  const std::int64_t dependants = count(
      registry, "SELECT COUNT(*) FROM profiles WHERE main_catalog_profile_id = ?1", profile.id);
  if (dependants > 0) {
    throw UserError(fmt::format(
        "Bu profil {} alt profil tarafından ana katalog olarak kullanılıyor. Önce bu profilleri "
        "silin veya ürün havuzu modlarını değiştirin.",
        dependants));
  }

  // Held until its files are gone, so that no other process starts on the profile meanwhile; a
  // profile another process runs is refused.
  std::optional<profiles::ProfileClaim> claim;
  std::error_code missing;
  if (fs::exists(profile.database_path, missing)) claim = profiles::ProfileClaim::take(profile);

  // The secrets go first: a keyring that cannot be reached stops the deletion before anything
  // is removed, rather than leave credentials behind that no profile names any more.
  profiles::delete_profile_secrets(keyring, profile.database_path);

  // Files that must outlive the deletion even when the registry row points at them by mistake.
  std::vector<fs::path> kept = {state.app_db_path(), running_path};
  {
    database::PooledConnection db = registry->acquire();
    SQLite::Transaction transaction(*db);
    SQLite::Statement remove(*db, "DELETE FROM profiles WHERE id = ?1");
    remove.bind(1, profile.id);
    remove.exec();
    SQLite::Statement remaining(*db, std::string(profiles::kSelectProfiles));
    while (remaining.executeStep()) {
      kept.emplace_back(profiles::profile_from_row(remaining, registry).database_path);
    }
    transaction.commit();
  }
  profiles::remove_profile_files(state.profiles_dir(), profile, kept);
  return profiles::profiles_overview(registry, running_path);
}

}  // namespace kalvento::core
