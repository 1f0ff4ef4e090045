/*
 * Checks which database an AppState leads a command to: the running profile's own pool or the pool
 * of another profile's catalog. The fixture starts a data directory in a temporary folder and
 * registers a second profile that is linked to profile 1. Tests build a state from that registry,
 * take a ProfileScope out of it, and compare the paths and handles of the pools it gives. The
 * registry has to be bootstrapped first, since both the profile lookups and the claims depend on
 * it.
 */
#include "core/app_state.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/database/initialize.h"
#include "core/database/migrations.h"
#include "core/profiles/startup.h"
#include "platform/user_error.h"
#include "support/db_rows.h"
#include "support/temp_dir.h"

namespace kalvento::core {
namespace {

namespace fs = std::filesystem;
using kalvento::testing::db_exec;
using kalvento::testing::db_rows;

// Matched with EXPECT_STREQ, so any change to the user-facing message, even in spacing, has to be
// made here as well.
constexpr const char* kNotOwnerText =
    "Bu profil ana katalogdan ürün kullanıyor. Ürün, XML, marka, kategori ve seçenek ana verileri "
    "sadece ana katalog profilinde düzenlenebilir.";

// A started data directory with a second profile, "shop", that reads profile 1's catalog.
class AppStateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    bootstrap_ = profiles::initialize_profile_system(dir_.path());
    shop_path_ = dir_.path() / "profiles" / "shop" / "dorvale.sqlite";
    // This only registers the path; no file is created at it. Tests make the folder and initialize
    // the database themselves before they run the profile.
    db_exec(dir_.path() / "app.db",
            fmt::format("INSERT INTO profiles (id, membership_account_id, name, code, "
                        "database_path, catalog_scope, main_catalog_profile_id, created_at, "
                        "updated_at) VALUES (2, 1, 'Mağaza', 'shop', '{}', 'main_catalog', 1, "
                        "'2020-01-01T00:00:00+00:00', '2020-01-01T00:00:00+00:00')",
                        shop_path_.string()));
  }

  // A state whose running profile is "shop" with the given scope and main-catalog link.
  std::unique_ptr<AppState> shop_state(std::string scope, std::optional<std::int64_t> main_id) {
    // SQLite creates a missing database file but not a missing folder.
    fs::create_directories(shop_path_.parent_path());
    // The scope and link come from the arguments, while the registry row keeps saying
    // 'main_catalog' and 1. That lets a test try other combinations without touching the registry.
    return std::make_unique<AppState>(
        bootstrap_.registry_db, bootstrap_.app_db_path, bootstrap_.profiles_dir,
        make_profile_scope(
            bootstrap_.registry_db, "shop", main_id, shop_path_, std::move(scope),
            database::initialize(shop_path_),
            profiles::ProfileClaim::take(profiles::get_profile(bootstrap_.registry_db, 2))));
  }

  // Declared first so that it is destroyed last, after bootstrap_ has released its handles to
  // files in this directory.
  kalvento::testing::TempDir dir_;
  profiles::ProfileBootstrap bootstrap_;
  fs::path shop_path_;
};

TEST_F(AppStateTest, OnlyAnExactMainCatalogScopeRefusesCatalogChanges) {
  const std::vector<std::pair<std::string, bool>> cases = {
      {"private", true}, {"main_catalog", false}, {"Main_Catalog", true}, {"", true}};
  for (const auto& [scope, owns] : cases) {
    SCOPED_TRACE(scope);
    // The link is 1 in all four cases, so only the scope text can decide the outcome. The state
    // dies at the end of the iteration, before the next one takes a claim on the same profile.
    const auto state = shop_state(scope, 1);
    if (owns) {
      EXPECT_NO_THROW(state->profile_scope().ensure_catalog_owner());
    } else {
      // Caught by hand because the message is checked along with the exception type.
      try {
        state->profile_scope().ensure_catalog_owner();
        ADD_FAILURE() << "catalog change allowed";
      } catch (const UserError& error) {
        EXPECT_STREQ(error.what(), kNotOwnerText);
      }
      EXPECT_EQ(state->profile_scope().db->path(), shop_path_);
    }
  }
}

TEST_F(AppStateTest, ACommandKeepsThePoolItTookAcrossAProfileSwitch) {
  AppState state(
      bootstrap_.registry_db, bootstrap_.app_db_path, bootstrap_.profiles_dir,
      make_profile_scope(bootstrap_.registry_db, "default", std::nullopt, bootstrap_.active_db_path,
                         "private", bootstrap_.active_db, *bootstrap_.active_claim));
  // A copy, standing for what a command holds while the user switches profiles.
  const ProfileScope taken = state.profile_scope();

  fs::create_directories(shop_path_.parent_path());
  const profiles::ProfileDto shop = profiles::get_profile(bootstrap_.registry_db, 2);
  // Run for its effect on the file: the result is dropped, and the switch below gets only the
  // profile row and its claim.
  database::initialize(shop_path_);
  state.switch_profile(shop, profiles::ProfileClaim::take(shop));

  const ProfileScope running = state.profile_scope();
  EXPECT_EQ(running.code, "shop");
  EXPECT_EQ(running.database_path, shop_path_);
  EXPECT_EQ(running.db->path(), shop_path_);
  EXPECT_EQ(running.catalog_scope, "main_catalog");
  EXPECT_EQ(running.catalog_db()->path(), bootstrap_.active_db_path) << "profile 1's catalog";
  EXPECT_EQ(taken.database_path, bootstrap_.active_db_path);
  EXPECT_EQ(taken.catalog_scope, "private");
  // A private scope answers with the very same handle, not a second pool on the same file.
  EXPECT_EQ(taken.catalog_db(), taken.db);
  EXPECT_EQ(taken.db->path(), bootstrap_.active_db_path);
  // A matching path would not show that the old pool still works, so a connection is taken from it
  // after the switch and used for a query.
  database::PooledConnection db = taken.db->acquire();
  EXPECT_EQ(db->execAndGet("SELECT COUNT(*) FROM _schema_migrations").getInt64(),
            static_cast<std::int64_t>(database::migrations::embedded().size()));
}

TEST_F(AppStateTest, CatalogReadsGoToTheCatalogTheProfileReads) {
  struct Case {
    const char* scope;
    std::optional<std::int64_t> main_id;
    const char* error;  // null: the call succeeds
    bool reads_main_catalog;
  };
  const std::vector<Case> cases = {
      {"private", std::nullopt, nullptr, false},
      {"Main_Catalog", 1, nullptr, false},
      {"main_catalog", 1, nullptr, true},
      {"main_catalog", std::nullopt,
       "Bu profil ana katalog kullanıyor ancak bağlı ana katalog profili bulunamadı.", false},
      {"main_catalog", 99, "Bağlı ana katalog profili bulunamadı.", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(fmt::format("{} {}", c.scope, c.main_id.value_or(0)));
    const auto state = shop_state(c.scope, c.main_id);
    const ProfileScope profile = state->profile_scope();
    try {
      const database::PoolHandle catalog = profile.catalog_db();
      // Reached only when catalog_db() did not throw, so a case that expects an error fails here.
      ASSERT_EQ(c.error, nullptr);
      if (c.reads_main_catalog) {
        EXPECT_EQ(catalog->path(), bootstrap_.active_db_path);
        // Asked through a fresh copy of the scope, so the handle must be shared between copies and
        // not opened again for each.
        EXPECT_EQ(state->profile_scope().catalog_db(), catalog)
            << "the main catalog's pool is kept";
      } else {
        EXPECT_EQ(catalog, profile.db);
      }
      EXPECT_EQ(profile.db->path(), shop_path_);
    } catch (const UserError& error) {
      // An unexpected error fails here too, because EXPECT_STREQ treats null and a non-null string
      // as different.
      EXPECT_STREQ(error.what(), c.error);
    }
  }
}

TEST_F(AppStateTest, ConcurrentCatalogReadsMigrateTheMainCatalogOnce) {
  // A main catalog whose file holds no schema yet.
  const fs::path main_path = dir_.path() / "profiles" / "main" / "dorvale.sqlite";
  fs::create_directories(main_path.parent_path());
  // The temporary stream creates a zero-byte file and closes it at once; SQLite opens such a file
  // as an empty database.
  std::ofstream{main_path};
  db_exec(dir_.path() / "app.db",
          fmt::format("UPDATE profiles SET database_path = '{}' WHERE id = 1", main_path.string()));
  const auto state = shop_state("main_catalog", 1);

  // Sized before the threads start: each reader writes only its own slot and nothing reallocates,
  // so no lock is needed.
  std::vector<database::PoolHandle> pools(8);
  std::vector<std::string> errors(8);
  std::vector<std::thread> readers;
  for (std::size_t i = 0; i < pools.size(); ++i) {
    readers.emplace_back([&, i] {
      // An exception leaving a thread function would end the whole process, so its text is kept
      // for the main thread to check.
      try {
        pools[i] = state->profile_scope().catalog_db();
      } catch (const std::exception& error) {
        errors[i] = error.what();
      }
    });
  }
  for (std::thread& reader : readers) reader.join();

  for (std::size_t i = 0; i < pools.size(); ++i) {
    EXPECT_EQ(errors[i], "");
    EXPECT_EQ(pools[i], pools[0]);
  }
  EXPECT_EQ(db_rows(main_path, "SELECT version FROM _schema_migrations").size(),
            database::migrations::embedded().size());
}

}  // namespace
}  // namespace kalvento::core
