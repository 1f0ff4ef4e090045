/*
 * Runs initialize_profile_system on data directories in many starting states and checks which
 * profile ends up running, what was written and what was left alone. Each table entry prepares a
 * directory. The loop then records the state that must not change, starts the system once, and
 * compares the outcome with the entry. Preparation often includes an earlier start, so the call
 * under test is then a second one on existing files. The helpers read and write the SQLite files
 * directly, apart from the handles start-up returns.
 */
#include "core/profiles/startup.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/database/migrations.h"
#include "support/db_rows.h"
#include "support/temp_dir.h"

namespace kalvento::core::profiles {
namespace {

namespace fs = std::filesystem;
using kalvento::testing::db_exec;
using kalvento::testing::db_rows;
using kalvento::testing::file_bytes;

// Drops the returned bootstrap at once, so its handles are released before a case edits the files.
// It also has the signature that a case's prepare step needs.
void start(const fs::path& data) { initialize_profile_system(data); }

void write_file(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// Adds a profile row and its database file where profile creation would put them.
void add_profile(const fs::path& data, int id, const char* code, int is_active,
                 const char* updated_at) {
  // The folder has to exist before the file can be written. An empty file counts as an empty
  // database to SQLite, so start-up can still migrate it if this profile is chosen.
  fs::create_directories(data / "profiles" / code);
  write_file(data / "profiles" / code / "dorvale.sqlite", "");
  // Only columns that the older registry layout also has are named here, so the same helper works
  // before and after the registry is upgraded.
  db_exec(data / "app.db",
          fmt::format("INSERT INTO profiles (id, membership_account_id, name, code, database_path, "
                      "is_active, created_at, updated_at) VALUES ({0}, 1, 'Profil {0}', '{1}', "
                      "'{2}', {3}, '{4}', '{4}')",
                      id, code, (data / "profiles" / code / "dorvale.sqlite").string(), is_active,
                      updated_at));
}

// Takes every column of both tables, timestamps included, so two equal snapshots mean that
// start-up changed no row, not even its updated_at.
std::vector<std::string> registry_rows(const fs::path& data) {
  std::vector<std::string> rows = db_rows(data / "app.db", "SELECT * FROM membership_accounts");
  for (std::string& row : db_rows(data / "app.db", "SELECT * FROM profiles")) rows.push_back(row);
  return rows;
}

// Failed migrations may leave a row too, so only those marked as successful are counted.
std::size_t migration_count(const fs::path& database) {
  return db_rows(database, "SELECT version FROM _schema_migrations WHERE success = 1").size();
}

// The registry layout before the sync and server columns on accounts and the catalog and theme
// columns on profiles. It holds an account but no profile; the case adds one afterwards.
constexpr const char* kOldRegistry = R"sql(
CREATE TABLE membership_accounts (
  id INTEGER PRIMARY KEY AUTOINCREMENT, account_code TEXT NOT NULL UNIQUE,
  owner_name TEXT NOT NULL, status TEXT NOT NULL DEFAULT 'active',
  created_at TEXT NOT NULL, updated_at TEXT NOT NULL);
CREATE TABLE profiles (
  id INTEGER PRIMARY KEY AUTOINCREMENT, membership_account_id INTEGER NOT NULL,
  name TEXT NOT NULL, code TEXT NOT NULL UNIQUE, database_path TEXT NOT NULL,
  is_active INTEGER NOT NULL DEFAULT 0, created_at TEXT NOT NULL, updated_at TEXT NOT NULL);
INSERT INTO membership_accounts (account_code, owner_name, status, created_at, updated_at)
VALUES ('local-main-account', 'Eski Hesap', 'active', '2020-01-01T00:00:00+00:00',
        '2020-01-01T00:00:00+00:00');
)sql";

// One starting state and its expected outcome. On failure running_profile keeps its 0, which the
// loop compares as well, so an entry with an error needs no profile id. The default check does
// nothing, so the loop can call it without testing for an empty function.
struct Case {
  const char* name;
  std::function<void(const fs::path& data)> prepare;
  std::string error;                 // empty: start-up succeeds
  std::int64_t running_profile = 0;  // when it succeeds
  const char* untouched_file = nullptr;
  bool registry_unchanged = false;
  std::function<void(const fs::path& data)> check = [](const fs::path&) {};
};

TEST(StartupTest, BringsTheRegistryAndTheRunningProfileUp) {
  const auto nothing = [](const fs::path&) {};
  // Two entries guard against taking over or overwriting files: a stray dorvale.sqlite next to the
  // registry must keep its bytes while a normal first start happens, and an unreadable app.db must
  // be reported, not replaced.
  const std::vector<Case> cases = {
      {.name = "first start",
       .prepare = nothing,
       .running_profile = 1,
       .check =
           [](const fs::path& data) {
             const fs::path database = data / "profiles" / "default" / "dorvale.sqlite";
             // The generated timestamps cannot be predicted, so the query compares them with each
             // other and checks the UTC suffix. Both tests give 1 when they hold.
             EXPECT_EQ(db_rows(data / "app.db",
                               "SELECT id, account_code, owner_name, status, sync_mode, "
                               "server_account_id, server_base_url, last_synced_at, "
                               "created_at = updated_at, updated_at LIKE '%+00:00' "
                               "FROM membership_accounts"),
                       std::vector<std::string>{"1|local-main-account|Kalvento Üyeliği|active|"
                                                "local|NULL|NULL|NULL|1|1"});
             EXPECT_EQ(
                 db_rows(data / "app.db",
                         "SELECT id, membership_account_id, name, code, database_path, "
                         "catalog_scope, main_catalog_profile_id, theme_key, is_active, "
                         "created_at = updated_at, updated_at LIKE '%+00:00' FROM profiles"),
                 std::vector<std::string>{fmt::format(
                     "1|1|Ana Profil|default|{}|private|NULL|default|1|1|1", database.string())});
             // Comparing with the embedded list keeps this valid when migrations are added.
             EXPECT_EQ(migration_count(database), database::migrations::embedded().size());
           }},
      {.name = "second start", .prepare = start, .running_profile = 1, .registry_unchanged = true},
      {.name = "account with the former product name",
       .prepare =
           [](const fs::path& data) {
             start(data);
             // The old timestamp makes the rename visible: start-up must replace the former name
             // and also move updated_at forward.
             db_exec(data / "app.db",
                     "UPDATE membership_accounts SET owner_name = 'Dorvale Üyeliği', "
                     "updated_at = '2020-01-01T00:00:00+00:00'");
           },
       .running_profile = 1,
       .check =
           [](const fs::path& data) {
             // Timestamps in this fixed format sort as text in time order, so a plain > is enough.
             EXPECT_EQ(db_rows(data / "app.db",
                               "SELECT owner_name, updated_at > '2020-01-01T00:00:00+00:00' "
                               "FROM membership_accounts"),
                       std::vector<std::string>{"Kalvento Üyeliği|1"});
           }},
      {.name = "account with a name of its own",
       .prepare =
           [](const fs::path& data) {
             start(data);
             // A name that is not the former default must survive, and the unchanged snapshot
             // shows that updated_at does too.
             db_exec(data / "app.db", "UPDATE membership_accounts SET owner_name = 'Ayşe Yılmaz'");
           },
       .running_profile = 1,
       .registry_unchanged = true},
      {.name = "no profile active",
       .prepare =
           [](const fs::path& data) {
             start(data);
             // Profile 2 is newer by updated_at, yet profile 1 is expected to run. Without a flag,
             // the latest update does not decide.
             add_profile(data, 2, "second", 0, "2030-01-01T00:00:00+00:00");
             db_exec(data / "app.db",
                     "UPDATE profiles SET is_active = 0, updated_at = '2020-01-01T00:00:00+00:00' "
                     "WHERE id = 1");
           },
       .running_profile = 1,
       .check =
           [](const fs::path& data) {
             // Start-up sets the flag on profile 1 but leaves its updated_at at 2020.
             EXPECT_EQ(db_rows(data / "app.db", "SELECT id, is_active, updated_at FROM profiles"),
                       (std::vector<std::string>{"1|1|2020-01-01T00:00:00+00:00",
                                                 "2|0|2030-01-01T00:00:00+00:00"}));
           }},
      {.name = "two active, the later one runs",
       .prepare =
           [](const fs::path& data) {
             start(data);
             // Profile 1 is flagged by the first start and now has the later time. It must win
             // over profile 2 although that one has the higher id.
             db_exec(data / "app.db",
                     "UPDATE profiles SET updated_at = '2030-01-01T00:00:00+00:00' WHERE id = 1");
             add_profile(data, 2, "second", 1, "2020-01-01T00:00:00+00:00");
           },
       .running_profile = 1,
       .registry_unchanged = true},
      {.name = "two active at the same time, the higher id runs",
       .prepare =
           [](const fs::path& data) {
             start(data);
             db_exec(data / "app.db",
                     "UPDATE profiles SET updated_at = '2020-01-01T00:00:00+00:00' WHERE id = 1");
             // With equal times the id decides, so profile 2 runs. Both flags stay set, because
             // the registry must not change.
             add_profile(data, 2, "second", 1, "2020-01-01T00:00:00+00:00");
           },
       .running_profile = 2,
       .registry_unchanged = true,
       .check =
           [](const fs::path& data) {
             // The file was empty before, so a full count shows that start-up migrated the profile
             // it chose and not the default one.
             EXPECT_EQ(migration_count(data / "profiles" / "second" / "dorvale.sqlite"),
                       database::migrations::embedded().size());
           }},
      {.name = "registry of an earlier version",
       .prepare =
           [](const fs::path& data) {
             // The old tables must be in place before add_profile can insert into them. Start-up
             // then meets a registry that already has a flagged profile, and no default profile
             // may be added.
             db_exec(data / "app.db", kOldRegistry);
             add_profile(data, 1, "old", 1, "2020-01-01T00:00:00+00:00");
           },
       .running_profile = 1,
       .check =
           [](const fs::path& data) {
             // The account keeps its own name, and the added columns read as local sync with no
             // server.
             EXPECT_EQ(db_rows(data / "app.db",
                               "SELECT owner_name, sync_mode, server_account_id, server_base_url, "
                               "last_synced_at FROM membership_accounts"),
                       std::vector<std::string>{"Eski Hesap|local|NULL|NULL|NULL"});
             EXPECT_EQ(db_rows(data / "app.db",
                               "SELECT code, catalog_scope, main_catalog_profile_id, theme_key "
                               "FROM profiles"),
                       std::vector<std::string>{"old|private|NULL|default"});
             // The new profile columns stand after the eight old ones, unlike in a table created
             // in the new order. Code that reads the registry therefore has to select columns by
             // name, not by position.
             EXPECT_EQ(db_rows(data / "app.db",
                               "SELECT group_concat(name, ',') FROM pragma_table_info('profiles')"),
                       std::vector<std::string>{
                           "id,membership_account_id,name,code,database_path,is_active,created_at,"
                           "updated_at,catalog_scope,main_catalog_profile_id,theme_key"});
           }},
      {.name = "stray database beside the registry",
       .prepare = [](const fs::path& data) { write_file(data / "dorvale.sqlite", "not mine"); },
       .running_profile = 1,
       .untouched_file = "dorvale.sqlite"},
      {.name = "corrupt registry",
       .prepare = [](const fs::path& data) { write_file(data / "app.db", std::string(8192, 'x')); },
       .error = "profile database error: file is not a database",
       .untouched_file = "app.db"},
      {.name = "profile database of a newer build",
       .prepare =
           [](const fs::path& data) {
             start(data);
             // Records a successful migration that the program does not have. Start-up must refuse
             // such a database and leave both its bytes and the registry rows as they were.
             db_exec(data / "profiles" / "default" / "dorvale.sqlite",
                     "INSERT INTO _schema_migrations (version, description, success, checksum, "
                     "execution_time) VALUES (25, 'future', 1, x'00', 1)");
           },
       .error = "business database error: migration error: migration 25 was previously applied "
                "but is missing in the resolved migrations",
       .untouched_file = "profiles/default/dorvale.sqlite",
       .registry_unchanged = true},
  };

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const kalvento::testing::TempDir dir;
    const fs::path data = dir.path();
    c.prepare(data);
    // Both snapshots are taken after prepare and before the call, so they hold exactly the state
    // that start-up finds.
    const std::string bytes_before = c.untouched_file ? file_bytes(data / c.untouched_file) : "";
    const std::vector<std::string> registry_before =
        c.registry_unchanged ? registry_rows(data) : std::vector<std::string>{};

    // These live outside the try block so that success and failure end in the same comparisons
    // below. An unexpected success leaves error empty, and an unexpected failure leaves the id at
    // 0.
    std::string error;
    std::int64_t running_profile = 0;
    try {
      // The bootstrap exists only inside the try block, so its handles are released before the
      // files are read again. Only ProfileInitError is caught; another exception type fails the
      // test.
      const ProfileBootstrap bootstrap = initialize_profile_system(data);
      running_profile = bootstrap.active_profile.id;
      // The open database must be the one named in the chosen row, not merely some database with
      // the right migrations.
      EXPECT_EQ(bootstrap.active_db->path(), fs::path(bootstrap.active_profile.database_path));
      EXPECT_EQ(bootstrap.app_db_path, data / "app.db");
      EXPECT_EQ(bootstrap.profiles_dir, data / "profiles");
    } catch (const ProfileInitError& failure) {
      error = failure.what();
    }

    EXPECT_EQ(error, c.error);
    EXPECT_EQ(running_profile, c.running_profile);
    if (c.untouched_file) EXPECT_EQ(file_bytes(data / c.untouched_file), bytes_before);
    if (c.registry_unchanged) EXPECT_EQ(registry_rows(data), registry_before);
    // The check runs after failures as well, so a check added to an entry with an error must not
    // assume that start-up finished.
    c.check(data);
  }
}

}  // namespace
}  // namespace kalvento::core::profiles
