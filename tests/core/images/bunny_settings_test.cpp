/*
 * Checks that saving and reading the image storage settings keep two stores in step: the keyring
 * holds the access key, and the app_settings row holds the other values as JSON plus a reference
 * to that key. Each test saves through the fixture and then looks at both stores. The failure
 * tests break one store at a time to show that a failed save doesn't leave a change in the other.
 */
#include "core/images/bunny_settings.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/database/initialize.h"
#include "platform/user_error.h"
#include "support/bunny_test_environment.h"
#include "support/db_rows.h"
#include "support/temp_dir.h"
#include "support/user_error_text.h"

namespace kalvento::core::images {
namespace {

using kalvento::testing::error_text;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::MatchesRegex;

// The last column is 1 while both timestamps are equal, so a first insert can be checked without
// knowing the time.
constexpr const char* kSelectRow =
    "SELECT key, value, secret_reference, created_at = updated_at FROM app_settings";

class BunnySettingsTest : public ::testing::Test {
 protected:
  BunnySettingsDto save(const SaveBunnySettingsRequest& request) {
    return save_bunny_settings(environment_.keyring(), db_, request);
  }
  std::vector<std::string> rows() { return testing::db_rows(path_, kSelectRow); }

  // Members are built in the order they are declared, so the directory must come before the path
  // and the path before the pool opened on it.
  kalvento::testing::TempDir dir_;
  kalvento::testing::BunnyTestEnvironment environment_;
  std::filesystem::path path_ = dir_.path() / "dorvale.sqlite";
  database::PoolHandle db_ = database::initialize(path_);
};

TEST_F(BunnySettingsTest, SavesTheKeyInTheKeyringAndOnlyItsReferenceInTheRow) {
  EXPECT_EQ(read_bunny_settings(db_), std::nullopt);

  // Zone, URL and key are trimmed, and the blank region is stored as null. The returned record
  // only says that a key exists; it doesn't carry the key.
  const auto saved = save(
      {" zone ", std::string("  "), " https://cdn.example.com/ ", std::string("  secret-key  ")});

  EXPECT_EQ(nlohmann::ordered_json(saved).dump(),
            R"({"storage_zone":"zone","storage_region":null,)"
            R"("pull_zone_url":"https://cdn.example.com/","has_access_key":true})");
  EXPECT_EQ(environment_.stored_access_key(), "secret-key");
  EXPECT_THAT(rows(), ElementsAre("bunny_storage|"
                                  R"({"storage_zone":"zone","storage_region":null,)"
                                  R"("pull_zone_url":"https://cdn.example.com/"}|)"
                                  "keyring:v1:bunny-storage-access-key|1"));
}

// A blank key counts as no key given, so the second save replaces zone, region and URL but leaves
// the keyring item and the row's reference to it alone.
TEST_F(BunnySettingsTest, ASaveWithoutAKeyKeepsTheStoredOne) {
  save({"zone", std::nullopt, "https://cdn", std::string("secret-key")});
  const auto saved = save({"other", std::string("de"), "https://cdn2", std::string(" ")});

  EXPECT_TRUE(saved.has_access_key);
  EXPECT_EQ(saved.storage_region, "de");
  EXPECT_EQ(environment_.stored_access_key(), "secret-key");
  EXPECT_THAT(rows(), ElementsAre(HasSubstr("|keyring:v1:bunny-storage-access-key|")));
}

// Both calls pass a usable key, so its absence from the keyring shows that the checks run before
// the key is stored.
TEST_F(BunnySettingsTest, BlankRequiredValuesAreRefusedBeforeAnythingIsWritten) {
  EXPECT_EQ(error_text([&] {
              save({"   ", std::nullopt, "https://cdn", std::string("k")});
            }),
            "Storage zone boş olamaz.");
  EXPECT_EQ(error_text([&] {
              save({"zone", std::nullopt, " \t", std::string("k")});
            }),
            "Pull zone URL boş olamaz.");
  EXPECT_THAT(rows(), IsEmpty());
  EXPECT_EQ(environment_.stored_access_key(), std::nullopt);
}

// The key is written before the row. If that fails, a row must not appear, because it would refer
// to a key that was not stored.
TEST_F(BunnySettingsTest, AnUnreachableKeyringEndsTheSaveBeforeTheRow) {
  environment_.keyring().set_reachable(false);
  EXPECT_THAT(error_text([&] {
                save({"zone", std::nullopt, "https://cdn", std::string("k")});
              }),
              MatchesRegex("Credential keychain'e yazilamadi: Couldn't access platform secure "
                           "storage: .*"));
  EXPECT_THAT(rows(), IsEmpty());
}

// By the time the row update aborts, the keyring already holds the new key, so the save has to
// restore the old one. The first save must run before the trigger exists, so that there is a row
// to update and a key to go back to.
TEST_F(BunnySettingsTest, AFailedRowWritePutsThePreviousKeyBack) {
  save({"zone", std::nullopt, "https://cdn", std::string("old-key")});
  testing::db_exec(path_, R"sql(
    CREATE TRIGGER refuse_settings BEFORE UPDATE ON app_settings
    BEGIN SELECT RAISE(ABORT, 'disk is full'); END;)sql");

  EXPECT_EQ(error_text([&] {
              save({"zone2", std::nullopt, "https://cdn", std::string("new")});
            }),
            "disk is full");
  EXPECT_EQ(environment_.stored_access_key(), "old-key");
  EXPECT_THAT(rows(), ElementsAre(HasSubstr(R"("storage_zone":"zone",)")));
}

// There is no earlier key to restore here, so undoing the save means deleting the new one. The
// trigger is on INSERT because no row exists yet.
TEST_F(BunnySettingsTest, AFailedFirstRowWriteLeavesNoKeyBehind) {
  testing::db_exec(path_, R"sql(
    CREATE TRIGGER refuse_settings BEFORE INSERT ON app_settings
    BEGIN SELECT RAISE(ABORT, 'disk is full'); END;)sql");

  EXPECT_EQ(error_text([&] {
              save({"zone", std::nullopt, "https://cdn", std::string("new")});
            }),
            "disk is full");
  EXPECT_EQ(environment_.stored_access_key(), std::nullopt);
}

TEST_F(BunnySettingsTest, AStoredValueThatIsNotTheRecordIsReportedWithTheReadersText) {
  const std::pair<const char*, const char*> cases[] = {
      {R"({"storage_zone":"z"})", "Bunny ayar JSON gecersiz: missing field `pull_zone_url`"},
      {"{not json", "Bunny ayar JSON gecersiz: [json.exception.parse_error.101]"},
      {R"({"storage_zone":1,"pull_zone_url":"u"})",
       "Bunny ayar JSON gecersiz: invalid type: number for field `storage_zone`, expected a "
       "string"},
  };
  for (const auto& [value, error] : cases) {
    // Removes the previous case's row, so the read can only find the value inserted below.
    testing::db_exec(path_, "DELETE FROM app_settings");
    SQLite::Database db(path_.string(), SQLite::OPEN_READWRITE);
    SQLite::Statement insert(db,
                             "INSERT INTO app_settings (key, value, created_at, updated_at) "
                             "VALUES ('bunny_storage', ?1, 'now', 'now')");
    insert.bind(1, value);
    insert.exec();
    EXPECT_THAT(error_text([&] { read_bunny_settings(db_); }), ::testing::StartsWith(error))
        << value;
  }
}

}  // namespace
}  // namespace kalvento::core::images
