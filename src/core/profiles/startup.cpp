#include "core/profiles/startup.h"

#include <SQLiteCpp/Statement.h>
#include <fmt/format.h>

#include <exception>

#include "core/database/initialize.h"
#include "core/profiles/profile_folder.h"
#include "core/shared/timestamps.h"

namespace kalvento::core::profiles {
namespace {

using Kind = ProfileInitError::Kind;

constexpr const char* kAccountName = "Kalvento Üyeliği";
constexpr const char* kFormerAccountName = "Dorvale Üyeliği";
constexpr const char* kDefaultProfileName = "Ana Profil";
constexpr const char* kDefaultProfileCode = "default";

std::string init_error_text(Kind kind, const std::string& cause_text) {
  switch (kind) {
    case Kind::Io:
      return fmt::format("profile io error: {}", cause_text);
    case Kind::Database:
      return fmt::format("profile database error: {}", cause_text);
    case Kind::BusinessDatabase:
      return fmt::format("business database error: {}", cause_text);
    case Kind::MissingActiveProfile:
      break;
  }
  return "active profile was not found";
}

// Runs one start-up step and reports its failure as the given kind of start-up error; a start-up
// error raised inside the step keeps its own kind.
template <typename Step>
auto step(Kind kind, Step&& body) {
  try {
    return body();
  } catch (const ProfileInitError&) {
    throw;
  } catch (const std::exception& error) {
    std::throw_with_nested(ProfileInitError(kind, error.what()));
  }
}

void create_folder(const std::filesystem::path& folder) {
  step(Kind::Io, [&] { std::filesystem::create_directories(folder); });
}

void ensure_default_membership(const database::PoolHandle& registry) {
  const std::string now = shared::now_rfc3339();
  database::PooledConnection db = registry->acquire();
  SQLite::Statement insert(*db, R"sql(
INSERT OR IGNORE INTO membership_accounts (account_code, owner_name, status, created_at, updated_at)
VALUES (?1, ?2, 'active', ?3, ?3))sql");
  insert.bind(1, kDefaultAccountCode);
  insert.bind(2, kAccountName);
  insert.bind(3, now);
  insert.exec();
  // Records made before the product was renamed carry the former account name.
  SQLite::Statement rename(*db, R"sql(
UPDATE membership_accounts SET owner_name = ?1, updated_at = ?2
WHERE account_code = ?3 AND owner_name = ?4)sql");
  rename.bind(1, kAccountName);
  rename.bind(2, now);
  rename.bind(3, kDefaultAccountCode);
  rename.bind(4, kFormerAccountName);
  rename.exec();
}

std::int64_t count(const database::PoolHandle& registry, const char* sql) {
  database::PooledConnection db = registry->acquire();
  return db->execAndGet(sql).getInt64();
}

void ensure_default_profile(const database::PoolHandle& registry,
                            const std::filesystem::path& profiles_dir) {
  if (count(registry, "SELECT COUNT(*) FROM profiles") > 0) {
    // Only a missing flag is repaired; several flagged profiles are left as they are.
    if (count(registry, "SELECT COUNT(*) FROM profiles WHERE is_active = 1") == 0) {
      database::PooledConnection db = registry->acquire();
      db->exec(
          "UPDATE profiles SET is_active = 1 WHERE id = (SELECT id FROM profiles ORDER BY id LIMIT "
          "1)");
    }
    return;
  }
  const MembershipAccountDto account = default_membership(registry);
  const std::string now = shared::now_rfc3339();
  const std::filesystem::path database_path =
      profile_database_path(profiles_dir, kDefaultProfileCode);
  create_folder(database_path.parent_path());
  // The database comes before its row: a row always names a database that was made, so one found
  // missing later was moved or removed, never still to be made.
  step(Kind::BusinessDatabase, [&] { database::initialize(database_path); });
  database::PooledConnection db = registry->acquire();
  SQLite::Statement insert(*db, R"sql(
INSERT INTO profiles (
  membership_account_id, name, code, database_path, catalog_scope, main_catalog_profile_id,
  theme_key, is_active, created_at, updated_at
)
VALUES (?1, ?2, ?3, ?4, 'private', NULL, 'default', 1, ?5, ?5))sql");
  insert.bind(1, account.id);
  insert.bind(2, kDefaultProfileName);
  insert.bind(3, kDefaultProfileCode);
  insert.bind(4, database_path.string());
  insert.bind(5, now);
  insert.exec();
}

}  // namespace

ProfileInitError::ProfileInitError(Kind kind, const std::string& cause_text)
    : std::runtime_error(init_error_text(kind, cause_text)), kind_(kind) {}

ProfileBootstrap initialize_profile_system(const std::filesystem::path& data_dir) {
  ProfileBootstrap bootstrap;
  bootstrap.app_db_path = data_dir / "app.db";
  bootstrap.profiles_dir = data_dir / "profiles";
  create_folder(bootstrap.profiles_dir);

  bootstrap.registry_db =
      step(Kind::Database, [&] { return database::connection::connect(bootstrap.app_db_path); });
  const database::PoolHandle& registry = bootstrap.registry_db;
  const std::optional<ProfileDto> chosen = step(Kind::Database, [&] {
    create_app_schema(registry);
    ensure_default_membership(registry);
    ensure_default_profile(registry, bootstrap.profiles_dir);
    return active_profile(registry);
  });
  if (!chosen) throw ProfileInitError(Kind::MissingActiveProfile, "");
  bootstrap.active_profile = *chosen;

  bootstrap.active_db_path = std::filesystem::path(chosen->database_path);
  require_profile_database(*chosen);
  // Taken before the database is opened: nothing of this start touches a profile another process
  // is running.
  bootstrap.active_claim = ProfileClaim::take(*chosen);
  bootstrap.active_db =
      step(Kind::BusinessDatabase, [&] { return database::initialize(bootstrap.active_db_path); });
  return bootstrap;
}

}  // namespace kalvento::core::profiles
