/*
 * Keeps the registry database that lists the profiles and the local account: it creates and
 * upgrades the two tables, reads their rows into DTOs and turns those into JSON. Start-up runs the
 * schema step first, since the reads name columns that an older registry gains only there. Profile
 * reads share one column list and one row reader, which work by position, while the account is
 * read by column name. Each function acquires its own connection from the pool it is given and
 * holds no state between calls.
 */
#include "core/profiles/registry.h"

#include <SQLiteCpp/Exception.h>
#include <fmt/format.h>
#include <sqlite3.h>

#include "core/database/sql_values.h"
#include "core/profiles/profile_folder.h"
#include "core/shared/json_fields.h"
#include "platform/user_error.h"

namespace kalvento::core::profiles {
namespace {

// The UNIQUE account_code is what lets start-up's INSERT OR IGNORE run on each launch without
// adding a second account. IF NOT EXISTS leaves an older table with the columns it has, so a
// column added here also needs an entry in kLaterColumns.
constexpr const char* kCreateMembershipAccounts = R"sql(
CREATE TABLE IF NOT EXISTS membership_accounts (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  account_code TEXT NOT NULL UNIQUE,
  owner_name TEXT NOT NULL,
  status TEXT NOT NULL DEFAULT 'active',
  sync_mode TEXT NOT NULL DEFAULT 'local',
  server_account_id TEXT,
  server_base_url TEXT,
  last_synced_at TEXT,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
))sql";

// No constraint limits is_active to one row, so readers must cope with several flagged profiles or
// none. main_catalog_profile_id points to another row of this same table and is NULL when there is
// none.
constexpr const char* kCreateProfiles = R"sql(
CREATE TABLE IF NOT EXISTS profiles (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  membership_account_id INTEGER NOT NULL,
  name TEXT NOT NULL,
  code TEXT NOT NULL UNIQUE,
  database_path TEXT NOT NULL,
  catalog_scope TEXT NOT NULL DEFAULT 'private',
  main_catalog_profile_id INTEGER,
  theme_key TEXT NOT NULL DEFAULT 'default',
  is_active INTEGER NOT NULL DEFAULT 0,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL,
  FOREIGN KEY (membership_account_id) REFERENCES membership_accounts(id),
  FOREIGN KEY (main_catalog_profile_id) REFERENCES profiles(id)
))sql";

// A column to add to an existing table; the definition is the SQL that follows the column name.
// SQLite refuses to add a NOT NULL column without a non-null default, which it also shows for the
// rows already there, so such entries must carry one.
struct LaterColumn {
  const char* table;
  const char* column;
  const char* definition;
};

// Columns that registries created by earlier versions lack, in the order they are added.
constexpr LaterColumn kLaterColumns[] = {
    {"membership_accounts", "sync_mode", "TEXT NOT NULL DEFAULT 'local'"},
    {"membership_accounts", "server_account_id", "TEXT"},
    {"membership_accounts", "server_base_url", "TEXT"},
    {"membership_accounts", "last_synced_at", "TEXT"},
    {"profiles", "catalog_scope", "TEXT NOT NULL DEFAULT 'private'"},
    {"profiles", "main_catalog_profile_id", "INTEGER"},
    {"profiles", "theme_key", "TEXT NOT NULL DEFAULT 'default'"},
};

// The result columns have no aliases because default_membership looks them up by these names;
// renaming one here breaks that read.
constexpr const char* kSelectMembership = R"sql(
SELECT id, account_code, owner_name, status, sync_mode, server_account_id, server_base_url,
       last_synced_at, created_at, updated_at
FROM membership_accounts WHERE account_code = ?1 LIMIT 1)sql";

}  // namespace

// Indexes 0 to 12 follow the column order of kSelectProfiles, so a column inserted there shifts
// each later index here. Columns 9 and 10 are the literal zeros of that query, which leaves both
// counts at 0 unless a query selects real numbers in their place.
ProfileDto profile_from_row(const SQLite::Statement& row, const database::PoolHandle& registry) {
  ProfileDto profile;
  profile.id = row.getColumn(0).getInt64();
  profile.membership_account_id = row.getColumn(1).getInt64();
  profile.name = row.getColumn(2).getString();
  profile.code = row.getColumn(3).getString();
  // The folder is derived from the registry's own file path, so `registry` must be the pool the
  // row was read from; another one would place the database in the wrong data folder.
  profile.database_path = profile_database_location(profiles_dir_beside(registry->path()),
                                                    profile.code, row.getColumn(4).getString())
                              .string();
  profile.catalog_scope = row.getColumn(5).getString();
  // SQLite reads a NULL integer as 0, so without this test a profile with no main catalog would
  // seem to point to profile 0.
  if (!row.getColumn(6).isNull()) profile.main_catalog_profile_id = row.getColumn(6).getInt64();
  profile.theme_key = row.getColumn(7).getString();
  profile.is_active = row.getColumn(8).getInt64();
  profile.product_count = row.getColumn(9).getInt64();
  profile.active_marketplace_count = row.getColumn(10).getInt64();
  profile.created_at = row.getColumn(11).getString();
  profile.updated_at = row.getColumn(12).getString();
  return profile;
}

// The JSON library finds this overload by argument-dependent lookup, so it has to stay in the
// namespace of ProfileDto. ordered_json writes keys in insertion order, which makes the order of
// the entries part of the output.
void to_json(nlohmann::ordered_json& out, const ProfileDto& profile) {
  out = nlohmann::ordered_json{
      {"id", profile.id},
      {"membership_account_id", profile.membership_account_id},
      {"name", profile.name},
      {"code", profile.code},
      {"database_path", profile.database_path},
      {"catalog_scope", profile.catalog_scope},
      {"main_catalog_profile_id", shared::optional_json(profile.main_catalog_profile_id)},
      {"theme_key", profile.theme_key},
      {"is_active", profile.is_active},
      {"product_count", profile.product_count},
      {"active_marketplace_count", profile.active_marketplace_count},
      {"created_at", profile.created_at},
      {"updated_at", profile.updated_at}};
}

void to_json(nlohmann::ordered_json& out, const MembershipAccountDto& account) {
  out = nlohmann::ordered_json{
      {"id", account.id},
      {"account_code", account.account_code},
      {"owner_name", account.owner_name},
      {"status", account.status},
      {"sync_mode", account.sync_mode},
      {"server_account_id", shared::optional_json(account.server_account_id)},
      {"server_base_url", shared::optional_json(account.server_base_url)},
      {"last_synced_at", shared::optional_json(account.last_synced_at)},
      {"created_at", account.created_at},
      {"updated_at", account.updated_at}};
}

// Tables come first, because ALTER TABLE needs them to exist. On a new registry the CREATE
// statements already hold the later columns, so the loop finds each one present and changes
// nothing; that makes repeated runs harmless to the data.
void create_app_schema(const database::PoolHandle& registry) {
  {
    // The inner block gives this connection up before the loop, where ensure_column acquires one
    // of its own for each column.
    database::PooledConnection db = registry->acquire();
    db->exec(kCreateMembershipAccounts);
    db->exec(kCreateProfiles);
  }
  for (const LaterColumn& later : kLaterColumns) {
    ensure_column(registry, later.table, later.column, later.definition);
  }
}

void ensure_column(const database::PoolHandle& registry, std::string_view table,
                   std::string_view column, std::string_view definition) {
  database::PooledConnection db = registry->acquire();
  SQLite::Statement columns(*db, "SELECT name FROM pragma_table_info(?1)");
  columns.bind(1, std::string(table));
  while (columns.executeStep()) {
    const SQLite::Column name = columns.getColumn(0);
    // This comparison is case-sensitive although SQLite's column names are not. A name spelled in
    // another case would pass as missing, and the ALTER would then fail on a duplicate column.
    if (name.isText() && name.getString() == column) return;
  }
  // Identifiers and definitions cannot be bound as parameters, so they are put into the text as
  // they are, for example "ALTER TABLE profiles ADD COLUMN theme_key TEXT NOT NULL DEFAULT
  // 'default'".
  db->exec(fmt::format("ALTER TABLE {} ADD COLUMN {} {}", table, column, definition));
}

ProfileDto get_profile(const database::PoolHandle& registry, std::int64_t profile_id) {
  database::PooledConnection db = registry->acquire();
  // kSelectProfiles ends right after "FROM profiles", so an appended clause must begin with a
  // space.
  SQLite::Statement query(*db, std::string(kSelectProfiles) + " WHERE id = ?1 LIMIT 1");
  query.bind(1, profile_id);
  if (!query.executeStep()) throw UserError("Profil bulunamadı.");
  return profile_from_row(query, registry);
}

std::optional<ProfileDto> active_profile(const database::PoolHandle& registry) {
  database::PooledConnection db = registry->acquire();
  // updated_at is compared as text, so "latest" holds only while the stored timestamps share one
  // format that sorts by time.
  SQLite::Statement query(*db,
                          std::string(kSelectProfiles) +
                              " WHERE is_active = 1 ORDER BY updated_at DESC, id DESC LIMIT 1");
  // No flagged profile is a normal result here; start-up is the caller that turns it into a
  // MissingActiveProfile error.
  if (!query.executeStep()) return std::nullopt;
  return profile_from_row(query, registry);
}

MembershipAccountDto default_membership(const database::PoolHandle& registry) {
  database::PooledConnection db = registry->acquire();
  SQLite::Statement query(*db, kSelectMembership);
  query.bind(1, kDefaultAccountCode);
  // Start-up inserts this row before it first calls here, to get the account id for the default
  // profile. That order must stay, or the first launch on an empty registry ends at this line.
  if (!query.executeStep()) database::throw_row_not_found();
  // Read by column name and type, so a registry whose columns do not match fails the read
  // instead of yielding a half-filled record.
  using database::optional_text_column;
  using database::text_column;
  MembershipAccountDto account;
  account.id = database::integer_column(query, "id");
  account.account_code = text_column(query, "account_code");
  account.owner_name = text_column(query, "owner_name");
  account.status = text_column(query, "status");
  account.sync_mode = text_column(query, "sync_mode");
  account.server_account_id = optional_text_column(query, "server_account_id");
  account.server_base_url = optional_text_column(query, "server_base_url");
  account.last_synced_at = optional_text_column(query, "last_synced_at");
  account.created_at = text_column(query, "created_at");
  account.updated_at = text_column(query, "updated_at");
  return account;
}

}  // namespace kalvento::core::profiles
