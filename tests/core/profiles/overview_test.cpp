/*
 * Checks the JSON that profiles_overview builds from a registry database and from the database
 * file named in each profile row. The fixture writes rows whose files are usable, missing and
 * unreadable, and opens the registry handle last. The tests pass that handle in together with the
 * path of the running database. One compares the whole dumped text, which pins key order, defaults
 * and counts at once, and the other flags a profile first and looks at what moves. Expected
 * profile text comes from profile_json, which shares its path rule with the inserted rows.
 */
#include "core/profiles/overview.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <fstream>

#include "core/database/initialize.h"
#include "support/db_rows.h"
#include "support/temp_dir.h"

namespace kalvento::core::profiles {
namespace {

namespace fs = std::filesystem;
using kalvento::testing::db_exec;

// A registry made by hand, as an older program could have left it: `catalog_scope` and
// `theme_key` may be NULL. Profile 1 has a migrated database with rows to count, profile 2's
// file is missing and profile 3's file is not a database.
class ProfilesOverviewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db_exec(registry_path_, R"sql(
CREATE TABLE membership_accounts (
  id INTEGER PRIMARY KEY AUTOINCREMENT, account_code TEXT NOT NULL UNIQUE,
  owner_name TEXT NOT NULL, status TEXT NOT NULL, sync_mode TEXT NOT NULL,
  server_account_id TEXT, server_base_url TEXT, last_synced_at TEXT,
  created_at TEXT NOT NULL, updated_at TEXT NOT NULL);
CREATE TABLE profiles (
  id INTEGER PRIMARY KEY AUTOINCREMENT, membership_account_id INTEGER NOT NULL,
  name TEXT NOT NULL, code TEXT NOT NULL UNIQUE, database_path TEXT NOT NULL,
  catalog_scope TEXT, main_catalog_profile_id INTEGER, theme_key TEXT,
  is_active INTEGER NOT NULL DEFAULT 0, created_at TEXT NOT NULL, updated_at TEXT NOT NULL);
INSERT INTO membership_accounts VALUES (1, 'local-main-account', 'Kalvento Üyeliği', 'active',
  'server', '42', 'http://127.0.0.1:9', NULL, '2024-01-01T00:00:00+00:00',
  '2024-01-02T00:00:00+00:00');
)sql");
    // The values follow the table's column order, because the INSERT names no columns. The id is
    // also the day of the month, so profile 3 has the latest timestamps. Only profile 1 gets NULL
    // for the scope, the main catalog and the theme; 2 and 3 point at profile 1 as their main
    // catalog.
    for (int id = 1; id <= 3; ++id) {
      db_exec(registry_path_,
              fmt::format("INSERT INTO profiles VALUES ({0}, 1, 'Profil {0}', 'p{0}', '{1}', {2}, "
                          "{3}, {4}, 0, '2024-01-0{0}T00:00:00+00:00', "
                          "'2024-01-0{0}T00:00:00+00:00')",
                          id, path(id).string(), id == 1 ? "NULL" : "'main_catalog'",
                          id == 1 ? "NULL" : "1", id == 1 ? "NULL" : "'rose'"));
    }
    // Only profile 1's folder is made here. Profile 2's folder must stay absent, since a test
    // later checks that reading the overview did not create it.
    fs::create_directories(path(1).parent_path());
    database::initialize(path(1));
    // The expected counts for profile 1 are three products and one active marketplace. The first
    // two accounts share a marketplace, so they add one and not two. The others add nothing: one
    // sits on a marketplace switched off by the UPDATE, one has blank credentials and one is
    // itself inactive.
    db_exec(path(1), R"sql(
INSERT INTO products (supplier_id, xml_source_id, name, created_at, updated_at)
VALUES (1, 1, 'a', 't', 't'), (1, 1, 'b', 't', 't'), (1, 1, 'c', 't', 't');
INSERT INTO marketplace_accounts (marketplace_id, name, credentials_encrypted, is_active,
                                  created_at, updated_at)
SELECT id, 'hesap 1', '{"k":1}', 1, 't', 't' FROM marketplaces WHERE code = 'trendyol'
UNION ALL SELECT id, 'hesap 2', 'keyring:v1:x', 1, 't', 't' FROM marketplaces
  WHERE code = 'trendyol'
UNION ALL SELECT id, 'pasif pazaryeri', '{"k":1}', 1, 't', 't' FROM marketplaces
  WHERE code = 'pazarama'
UNION ALL SELECT id, 'boş anahtar', '   ', 1, 't', 't' FROM marketplaces WHERE code = 'opencart'
UNION ALL SELECT id, 'pasif hesap', '{"k":1}', 0, 't', 't' FROM marketplaces
  WHERE code = 'woocommerce';
UPDATE marketplaces SET is_active = 0 WHERE code = 'pazarama';
)sql");
    // The temporary stream is closed at the end of the statement, so the text is on disk before a
    // test reads it.
    std::ofstream(path(3)) << "not a database";
    registry_ = database::connection::connect(registry_path_);
  }

  // Id 3 maps to a file directly in the temporary directory, so it needs no folder of its own.
  // Other ids get a folder each, for example p2/dorvale.sqlite.
  fs::path path(int id) const {
    return id == 3 ? dir_.path() / "garbage.sqlite"
                   : dir_.path() / fmt::format("p{}", id) / "dorvale.sqlite";
  }

  // Builds the text expected for one profile, with the defaults that replace NULL: profile 1 is
  // expected as "private" and "default" although its row holds neither. A NULL main catalog stays
  // null. Doubled braces are literal braces to fmt.
  std::string profile_json(int id, int product_count, int marketplace_count,
                           int is_active = 0) const {
    return fmt::format(
        R"({{"id":{0},"membership_account_id":1,"name":"Profil {0}","code":"p{0}",)"
        R"("database_path":"{1}","catalog_scope":"{2}","main_catalog_profile_id":{3},)"
        R"("theme_key":"{4}","is_active":{5},"product_count":{6},"active_marketplace_count":{7},)"
        R"("created_at":"2024-01-0{0}T00:00:00+00:00","updated_at":"2024-01-0{0}T00:00:00+00:00"}})",
        id, path(id).string(), id == 1 ? "private" : "main_catalog", id == 1 ? "null" : "1",
        id == 1 ? "default" : "rose", is_active, product_count, marketplace_count);
  }

  // The order of these members matters: registry_path_ is initialized from dir_, and registry_ is
  // destroyed before the directory object it depends on.
  kalvento::testing::TempDir dir_;
  fs::path registry_path_ = dir_.path() / "app.db";
  database::PoolHandle registry_;
};

// With no profile flagged, the expected order is 3, 2, 1 and active_profile is null. The running
// path matches no row and still comes back as given. Profiles 2 and 3 show zero counts, so one
// unusable file must not fail the whole overview.
TEST_F(ProfilesOverviewTest, DrawsEveryProfileWithItsCountsInTheFixedKeyOrder) {
  const nlohmann::ordered_json overview = profiles_overview(registry_, "/running/dorvale.sqlite");

  // The comparison is on text because comparing parsed objects would not show which part of the
  // output moved. ordered_json keeps insertion order, so a reordered key fails here.
  EXPECT_EQ(overview.dump(),
            fmt::format(
                R"({{"membership":{{"id":1,"account_code":"local-main-account",)"
                R"("owner_name":"Kalvento Üyeliği","status":"active","sync_mode":"server",)"
                R"("server_account_id":"42","server_base_url":"http://127.0.0.1:9",)"
                R"("last_synced_at":null,"created_at":"2024-01-01T00:00:00+00:00",)"
                R"("updated_at":"2024-01-02T00:00:00+00:00"}},"profiles":[{},{},{}],)"
                R"("active_profile":null,"active_profile_database_path":"/running/dorvale.sqlite",)"
                R"("sync_summary":{{"mode":"server","server_base_url":"http://127.0.0.1:9",)"
                R"("last_synced_at":null}}}})",
                profile_json(3, 0, 0), profile_json(2, 0, 0), profile_json(1, 3, 1)));
  EXPECT_FALSE(fs::exists(path(2))) << "the overview created a database";
  EXPECT_FALSE(fs::exists(path(2).parent_path()));
}

TEST_F(ProfilesOverviewTest, TheActiveProfileIsTheFirstFlaggedOneWithItsCounts) {
  // Only the flag changes, so any change in order comes from it and not from a newer timestamp.
  db_exec(registry_path_, "UPDATE profiles SET is_active = 1 WHERE id = 1");
  const nlohmann::ordered_json overview = profiles_overview(registry_, path(1));

  std::vector<std::int64_t> order;
  for (const auto& profile : overview["profiles"]) order.push_back(profile["id"]);
  // The flagged profile moves to the front although it is the oldest. The other two keep their
  // order, 3 before 2.
  EXPECT_EQ(order, (std::vector<std::int64_t>{1, 3, 2}));
  EXPECT_EQ(overview["active_profile"].dump(), profile_json(1, 3, 1, 1));
  EXPECT_EQ(overview["active_profile_database_path"], path(1).string());
}

}  // namespace
}  // namespace kalvento::core::profiles
