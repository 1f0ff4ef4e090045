/*
 * Checks creating, switching, theming and deleting profiles through a real dispatcher on a
 * temporary data folder. The tests compare three places that have to agree: the registry app.db,
 * the folders under profiles, and the database that the running state has open. The registry's
 * active flag and the running database can differ after a failed switch, so they are checked
 * separately. Some tests call commands from several threads at once and accept any order, provided
 * the three places still match afterwards.
 */
#include "commands/profiles.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "lib/dispatcher.h"
#include "lib/setup.h"
#include "support/db_rows.h"
#include "support/memory_keyring.h"
#include "support/temp_dir.h"

namespace kalvento::commands {
namespace {

namespace fs = std::filesystem;
using kalvento::testing::db_exec;
using kalvento::testing::db_rows;

// Drops the events, which these tests do not look at; the dispatcher needs a sink to be built.
class NullEvents : public platform::EventSink {
 public:
  void emit(const std::string&, const nlohmann::ordered_json&) override {}
};

json request(json record) { return json{{"request", std::move(record)}}; }

class ProfileCommandsTest : public ::testing::Test {
 protected:
  // A failure is recorded but does not stop the test, because a method that returns a value cannot
  // use ASSERT. Later checks then work on the value of the failed reply.
  ordered_json ok(std::string_view command, const json& args = json::object()) {
    const CommandReply reply = dispatcher_.call(command, args);
    EXPECT_TRUE(reply.ok) << command << ": " << reply.error;
    return reply.value;
  }

  std::string error(std::string_view command, const json& args) {
    const CommandReply reply = dispatcher_.call(command, args);
    EXPECT_FALSE(reply.ok) << command << " succeeded: " << reply.value.dump();
    return reply.error;
  }

  // Creates a profile and answers its row of the overview.
  ordered_json create(const json& record) {
    // The command answers the whole overview, and its rows are not in the order of their ids, so
    // the new profile is found by the highest id.
    const ordered_json overview = ok("create_profile", request(record));
    ordered_json newest;
    for (const auto& profile : overview["profiles"]) {
      if (newest.is_null() || profile["id"] > newest["id"]) newest = profile;
    }
    return newest;
  }

  // The path of the database in use now, which can differ from that of the profile the registry
  // calls active.
  std::string running_path() { return ok("database_status")["path"]; }

  // Sorted because a directory iterator gives no fixed order. It throws when the profiles folder
  // does not exist.
  std::vector<std::string> profile_folders() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(data_ / "profiles")) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  // Builds the path from the code alone, without asking the registry, so it can check what the
  // registry says.
  fs::path database_of(const std::string& code) const {
    return data_ / "profiles" / code / "dorvale.sqlite";
  }

  // The order of these members matters: data_ is built from dir_, state_ from data_, and
  // dispatcher_ from the state, the events and the keyring. They are destroyed in reverse, so the
  // dispatcher goes first and the temporary folder last.
  kalvento::testing::TempDir dir_;
  fs::path data_ = dir_.path() / "data";
  NullEvents events_;
  testing::MemoryKeyring keyring_;
  std::shared_ptr<core::AppState> state_ = setup_step(data_);
  Dispatcher dispatcher_{state_, events_, keyring_, [] {}};
};

TEST_F(ProfileCommandsTest, CreatesAnInactiveProfileWithItsOwnMigratedDatabase) {
  create({{"name", "Ana Profil"}});
  create({{"name", "Ana Profil"}});
  // The third profile of one name. Its spaces are trimmed, so it gets the next free code,
  // ana-profil-3. A blank scope becomes private, which also drops the main catalog id, and the
  // unknown key is ignored.
  const ordered_json profile = create({{"name", "  Ana Profil "},
                                       {"catalog_scope", ""},
                                       {"main_catalog_profile_id", 1},
                                       {"ignored", true}});

  EXPECT_EQ(profile["name"], "Ana Profil");
  EXPECT_EQ(profile["code"], "ana-profil-3");
  EXPECT_EQ(profile["database_path"], database_of("ana-profil-3").string());
  EXPECT_EQ(profile["catalog_scope"], "private");
  EXPECT_TRUE(profile["main_catalog_profile_id"].is_null());
  EXPECT_EQ(profile["theme_key"], "default");
  EXPECT_EQ(profile["is_active"], 0);
  EXPECT_EQ(profile["created_at"], profile["updated_at"]);
  // One row per applied migration. A new migration changes this number and also the version 25
  // that the failed switch below relies on.
  EXPECT_EQ(db_rows(database_of("ana-profil-3"), "SELECT COUNT(*) FROM _schema_migrations"),
            std::vector<std::string>{"24"});
  EXPECT_EQ(profile_folders(),
            (std::vector<std::string>{"ana-profil", "ana-profil-2", "ana-profil-3", "default"}));
  EXPECT_EQ(running_path(), database_of("default").string()) << "creating does not switch";
}

TEST_F(ProfileCommandsTest, AMainCatalogProfileLinksToAPrivateOne) {
  // The scope is trimmed but its case is kept: the same word with capitals is refused below.
  const ordered_json shop = create(
      {{"name", "Outlet"}, {"catalog_scope", " main_catalog "}, {"main_catalog_profile_id", 1}});
  EXPECT_EQ(shop["catalog_scope"], "main_catalog");
  EXPECT_EQ(shop["main_catalog_profile_id"], 1);

  const std::string shop_id = std::to_string(shop["id"].get<int>());
  struct Case {
    json record;
    std::string text;
  };
  // Id 0 is treated as no choice, while 99 is looked up and not found. The case that names the
  // shop itself shows that a profile without its own catalog cannot serve as one, so links are
  // never more than one step long.
  const Case refusals[] = {
      {{{"name", "  "}}, "Profil adı zorunlu."},
      {{{"name", "X"}, {"catalog_scope", "Main_Catalog"}, {"main_catalog_profile_id", 1}},
       "Ürün havuzu modu geçersiz. Kendi ürün havuzu veya ana katalogdan kullan seçilmeli."},
      {{{"name", "X"}, {"catalog_scope", "main_catalog"}},
       "Ana katalogdan kullanmak için bir ürün havuzu seçmelisiniz."},
      {{{"name", "X"}, {"catalog_scope", "main_catalog"}, {"main_catalog_profile_id", 0}},
       "Ana katalogdan kullanmak için bir ürün havuzu seçmelisiniz."},
      {{{"name", "X"}, {"catalog_scope", "main_catalog"}, {"main_catalog_profile_id", 99}},
       "Profil bulunamadı."},
      {{{"name", "X"}, {"catalog_scope", "main_catalog"}, {"main_catalog_profile_id", shop["id"]}},
       "Ana katalog olarak sadece kendi ürün havuzu olan bir profil seçilebilir."},
      {{{"catalog_scope", "private"}},
       "invalid args `request` for command `create_profile`: missing field `name`"},
  };
  for (const Case& c : refusals) {
    SCOPED_TRACE(c.record.dump());
    EXPECT_EQ(error("create_profile", request(c.record)), c.text);
  }
  EXPECT_EQ(profile_folders(), (std::vector<std::string>{"default", "outlet"}))
      << "a refused creation made a folder";
  // The two left are the default profile and the shop, so the refusals added no registry row
  // either.
  EXPECT_EQ(ok("list_membership_profiles")["profiles"].size(), 2u);
}

TEST_F(ProfileCommandsTest, ANameWithNothingUsableGetsATimeCode) {
  // Taken before the call, so the number in the code cannot be smaller.
  const auto before = std::chrono::system_clock::now();
  const std::string code = create({{"name", "!!!"}})["code"];
  const auto seconds =
      std::chrono::duration_cast<std::chrono::seconds>(before.time_since_epoch()).count();
  // Stops the test on another prefix, because the next check cuts off exactly these seven
  // characters and reads the rest as a number.
  ASSERT_EQ(code.rfind("profil-", 0), 0u) << code;
  EXPECT_GE(std::stoll(code.substr(7)), seconds);
  EXPECT_TRUE(fs::exists(database_of(code)));
}

// database_status stands for any command: it takes the running pool first and then waits for a
// connection, which the test holds until the switch is done.
TEST_F(ProfileCommandsTest, ASwitchLetsRunningCommandsFinishOnTheOldDatabase) {
  const ordered_json shop = create({{"name", "Mağaza"}});
  const std::string old_path = database_of("default").string();
  const std::string new_path = database_of("magaza").string();

  // Keeps a handle on the pool that is about to be replaced, so that the test can fill it and
  // watch who waits for it.
  const core::database::PoolHandle old_pool = state_->profile_scope().db;
  std::vector<core::database::PooledConnection> held;
  // With every connection taken, the next command on this pool has to wait.
  for (std::size_t i = 0; i < core::database::Pool::kMaxConnections; ++i) {
    held.push_back(old_pool->acquire());
  }
  std::promise<CommandReply> in_flight;
  // The command runs while this thread goes on. The loop after it ends when the pool reports a
  // waiter, which proves that the command has already chosen the old pool; switching earlier could
  // let it start on the new one.
  dispatcher_.dispatch("database_status", json::object(),
                       [&](CommandReply reply) { in_flight.set_value(std::move(reply)); });
  while (old_pool->stats().waiting == 0) std::this_thread::yield();

  // The old pool is still full at this point, so the switch also has to work without a connection
  // from it.
  const ordered_json result = ok("activate_profile", request({{"profile_id", shop["id"]}}));
  // The expected reply is the created row with the two fields that a switch changes. The new time
  // is not known beforehand, so it is taken from the reply and checked on its own below.
  ordered_json expected_profile = shop;
  expected_profile["is_active"] = 1;
  expected_profile["updated_at"] = result["profile"]["updated_at"];
  EXPECT_EQ(result.dump(),
            ordered_json({{"profile", expected_profile},
                          {"requires_restart", false},
                          {"message", "Profil değiştirildi. Yeni çalışma alanı hazır."}})
                .dump());
  EXPECT_GE(result["profile"]["updated_at"].get<std::string>(),
            shop["updated_at"].get<std::string>());

  // Must come before get(): the waiting command can only finish once a connection is free, and
  // this thread would otherwise block forever.
  held.clear();
  const CommandReply finished = in_flight.get_future().get();
  ASSERT_TRUE(finished.ok) << finished.error;
  // The finished command answers from the database it started on, while a new call already sees
  // the other one.
  EXPECT_EQ(finished.value["path"], old_path);
  EXPECT_EQ(running_path(), new_path);

  const ordered_json overview = ok("list_membership_profiles");
  EXPECT_EQ(overview["active_profile"]["id"], shop["id"]);
  EXPECT_EQ(overview["active_profile_database_path"], new_path);
  std::vector<int> order;
  for (const auto& profile : overview["profiles"]) order.push_back(profile["id"]);
  EXPECT_EQ(order, (std::vector<int>{2, 1})) << "every switch gives all rows one updated_at";
  EXPECT_EQ(overview["profiles"][0]["updated_at"], overview["profiles"][1]["updated_at"]);
}

TEST_F(ProfileCommandsTest, AFailedSwitchLeavesAPendingSwitchThatActivatingAgainCompletes) {
  const ordered_json shop = create({{"name", "Mağaza"}});
  // A database that a newer build has written cannot be opened: the switch fails after the
  // registry has named the profile.
  db_exec(database_of("magaza"),
          "INSERT INTO _schema_migrations (version, description, success, checksum, "
          "execution_time) VALUES (25, 'future', 1, x'00', 1)");

  // The text is that of the migration check, which finds version 25 applied but does not know it.
  EXPECT_EQ(error("activate_profile", request({{"profile_id", shop["id"]}})),
            "migration error: migration 25 was previously applied but is missing in the resolved "
            "migrations");
  ordered_json overview = ok("list_membership_profiles");
  // The pending switch: the registry already names the shop, while the path in the same overview
  // and the running state still belong to the default profile.
  EXPECT_EQ(overview["active_profile"]["id"], shop["id"]);
  EXPECT_EQ(overview["active_profile_database_path"], database_of("default").string());
  EXPECT_EQ(running_path(), database_of("default").string());

  // Takes away the cause of the failure. Activating the profile again works although the registry
  // already marks it as active.
  db_exec(database_of("magaza"), "DELETE FROM _schema_migrations WHERE version = 25");
  ok("activate_profile", request({{"profile_id", shop["id"]}}));
  overview = ok("list_membership_profiles");
  // Both paths now agree, which is how the overview shows that no switch is pending.
  EXPECT_EQ(overview["active_profile_database_path"], overview["active_profile"]["database_path"]);
  EXPECT_EQ(running_path(), database_of("magaza").string());
}

TEST_F(ProfileCommandsTest, ActivationRefusals) {
  EXPECT_EQ(error("activate_profile", request({{"profile_id", 0}})),
            "Aktifleştirilecek profil seçilmeli.");
  EXPECT_EQ(error("activate_profile", request({{"profile_id", 99}})), "Profil bulunamadı.");
  EXPECT_EQ(error("activate_profile", request(json::object())),
            "invalid args `request` for command `activate_profile`: missing field `profile_id`");
  // A refused activation must leave the registry untouched, so profile 1 is still the active one.
  EXPECT_EQ(db_rows(data_ / "app.db", "SELECT id, is_active FROM profiles"),
            std::vector<std::string>{"1|1"});
}

TEST_F(ProfileCommandsTest, ThemeKeysAreTrimmedAndLowerCasedOrRefused) {
  // Either stored or text is set. The loop uses stored to decide whether the call should succeed.
  struct Case {
    json profile_id;
    const char* theme_key;
    const char* stored;  // null: refused with `text`
    const char* text;
  };
  // The order matters for the final check: the last accepted key is "default", and the refusals
  // after it must not replace it. Ids 0 and 99 come with a key that is not the reason for the
  // refusal, as their texts show.
  const Case cases[] = {
      {1, " Violet ", "violet", nullptr},
      {1, "EMERALD", "emerald", nullptr},
      {1, "default", "default", nullptr},
      {1, "purple", nullptr, "Seçilen profil teması desteklenmiyor."},
      {1, "  ", nullptr, "Seçilen profil teması desteklenmiyor."},
      {1, "İNDİGO", nullptr, "Seçilen profil teması desteklenmiyor."},
      {0, "rose", nullptr, "Tema güncellenecek profil seçilmeli."},
      {99, "rose", nullptr, "Profil bulunamadı."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.theme_key);
    const json args = request({{"profile_id", c.profile_id}, {"theme_key", c.theme_key}});
    if (c.stored) {
      const ordered_json overview = ok("update_profile_theme", args);
      // The fixture has one profile, so the first row is the one updated.
      EXPECT_EQ(overview["profiles"][0]["theme_key"], c.stored);
    } else {
      EXPECT_EQ(error("update_profile_theme", args), c.text);
    }
  }
  EXPECT_EQ(db_rows(data_ / "app.db", "SELECT theme_key FROM profiles"),
            std::vector<std::string>{"default"});
}

TEST_F(ProfileCommandsTest, DeletesAProfileWithItsFolder) {
  const ordered_json shop = create({{"name", "Mağaza"}});
  const ordered_json gone = create({{"name", "Eski"}});
  // An extra folder with a file shows that the deletion takes the whole tree and not just the
  // database. The other profile loses its folder beforehand, and deleting it must still succeed
  // and remove its row.
  fs::create_directories(data_ / "profiles" / "magaza" / "exports");
  // The stream is a temporary, so the file is written and closed at the end of this statement.
  std::ofstream(data_ / "profiles" / "magaza" / "exports" / "urunler.csv") << "a;b";
  fs::remove_all(data_ / "profiles" / "eski");

  ordered_json overview = ok("delete_profile", request({{"profile_id", shop["id"]}}));
  EXPECT_FALSE(fs::exists(data_ / "profiles" / "magaza"));
  overview = ok("delete_profile", request({{"profile_id", gone["id"]}}));
  ASSERT_EQ(overview["profiles"].size(), 1u);
  EXPECT_EQ(overview["profiles"][0]["code"], "default");
  EXPECT_EQ(profile_folders(), std::vector<std::string>{"default"});
}

TEST_F(ProfileCommandsTest, DeletionRefusals) {
  // The main catalog gets id 2 and the two branches get 3 and 4, which the checks below rely on.
  const ordered_json main = create({{"name", "Ana Katalog"}});
  for (const char* name : {"Şube 1", "Şube 2"}) {
    create({{"name", name},
            {"catalog_scope", "main_catalog"},
            {"main_catalog_profile_id", main["id"]}});
  }
  const std::string in_use = "Şu an kullanılan profil silinemez. Önce başka bir profile geçin.";
  EXPECT_EQ(error("delete_profile", request({{"profile_id", 0}})), "Silinecek profil seçilmeli.");
  EXPECT_EQ(error("delete_profile", request({{"profile_id", 99}})), "Profil bulunamadı.");
  EXPECT_EQ(error("delete_profile", request({{"profile_id", 1}})), in_use);
  // The message counts the profiles that depend on this one; here they are the two branches.
  EXPECT_EQ(error("delete_profile", request({{"profile_id", main["id"]}})),
            "Bu profil 2 alt profil tarafından ana katalog olarak kullanılıyor. Önce bu profilleri "
            "silin veya ürün havuzu modlarını değiştirin.");

  // The running profile stays undeletable while the registry flags another one.
  db_exec(data_ / "app.db", "UPDATE profiles SET is_active = CASE id WHEN 4 THEN 1 ELSE 0 END");
  // Profile 1 is refused because its database is in use and profile 4 because the registry flags
  // it, and both give the same text.
  EXPECT_EQ(error("delete_profile", request({{"profile_id", 1}})), in_use);
  EXPECT_EQ(error("delete_profile", request({{"profile_id", 4}})), in_use);

  // Nothing was deleted on the way: the default profile, the main catalog and both branches
  // remain.
  EXPECT_EQ(ok("list_membership_profiles")["profiles"].size(), 4u);
  EXPECT_EQ(profile_folders(),
            (std::vector<std::string>{"ana-katalog", "default", "sube-1", "sube-2"}));
}

// Rows that a damaged or hand-edited registry may hold: the deletion removes the row and the
// database file it names, but never a folder that is not the profile's own, nor the registry.
TEST_F(ProfileCommandsTest, ADamagedRowNeverTakesForeignFoldersWithIt) {
  // Stands for a folder that belongs to no profile. It holds a database with its two SQLite side
  // files and one unrelated file.
  const fs::path elsewhere = data_ / "elsewhere";
  fs::create_directories(elsewhere);
  for (const char* file :
       {"dorvale.sqlite", "dorvale.sqlite-wal", "dorvale.sqlite-shm", "notes.txt"}) {
    std::ofstream(elsewhere / file) << file;
  }
  // Profile 5 has the code "..", so a folder path built from it would mean the data folder itself.
  // Profile 6 names the registry as its database. Following either row blindly would delete far
  // more than one profile.
  db_exec(
      data_ / "app.db",
      fmt::format("INSERT INTO profiles (id, membership_account_id, name, code, database_path, "
                  "created_at, updated_at) VALUES "
                  "(5, 1, 'Dış', '..', '{}', 't', 't'), (6, 1, 'Kayıt', 'kayit', '{}', 't', 't')",
                  (elsewhere / "dorvale.sqlite").string(), (data_ / "app.db").string()));

  ok("delete_profile", request({{"profile_id", 5}}));
  ok("delete_profile", request({{"profile_id", 6}}));

  // The side files go together with the database they belong to.
  for (const char* file : {"dorvale.sqlite", "dorvale.sqlite-wal", "dorvale.sqlite-shm"}) {
    EXPECT_FALSE(fs::exists(elsewhere / file)) << file;
  }
  // The notes show that only files were taken from that folder, and the registry survives both bad
  // rows.
  EXPECT_TRUE(fs::exists(elsewhere / "notes.txt"));
  EXPECT_TRUE(fs::exists(data_ / "app.db"));
  EXPECT_TRUE(fs::exists(database_of("default")));
  EXPECT_EQ(ok("list_membership_profiles")["profiles"].size(), 1u);
}

// Activating and deleting one new profile at the same moment: whichever runs first, the running
// profile always keeps its registry row and its database.
TEST_F(ProfileCommandsTest, ActivationAndDeletionOfOneProfileNeverRaceEachOther) {
  // The profile to return to after a round, so that the next one starts from the same state.
  const std::int64_t first = ok("list_membership_profiles")["active_profile"]["id"];
  // One round may happen to run in either order; twenty give both a chance to appear.
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    const ordered_json created = create({{"name", fmt::format("Tur {}", round)}});
    const json target = request({{"profile_id", created["id"]}});
    std::promise<void> go;
    // Both threads wait on this gate and are released together, which makes an overlap more likely
    // than starting them one after the other.
    std::shared_future<void> start = go.get_future().share();
    auto activated = std::async(std::launch::async, [&] {
      start.wait();
      return dispatcher_.call("activate_profile", target);
    });
    auto deleted = std::async(std::launch::async, [&] {
      start.wait();
      return dispatcher_.call("delete_profile", target);
    });
    go.set_value();
    const bool activation_won = activated.get().ok;
    // Exactly one call succeeds. If the activation is first, the deletion meets a profile in use;
    // if the deletion is first, the activation finds no profile.
    EXPECT_NE(activation_won, deleted.get().ok);

    const std::string running = running_path();
    EXPECT_TRUE(fs::exists(running));
    // The running database must belong to one registry row that is also flagged active, whoever
    // won.
    EXPECT_EQ(db_rows(data_ / "app.db",
                      fmt::format("SELECT COUNT(*) FROM profiles WHERE database_path = '{}' AND "
                                  "is_active = 1",
                                  running)),
              std::vector<std::string>{"1"});
    // A profile in use cannot be deleted, so the test switches back before it removes the target.
    // When the deletion won, there is nothing left to clean up.
    if (activation_won) {
      ok("activate_profile", request({{"profile_id", first}}));
      ok("delete_profile", target);
    }
  }
}

// A double click on "create": both calls succeed, each with its own code.
TEST_F(ProfileCommandsTest, TwoCreationsOfOneNameAtOnceGetTwoCodes) {
  for (int round = 0; round < 5; ++round) {
    // A new name for each round, so the codes of earlier rounds do not shift the expected suffix.
    const std::string name = fmt::format("Aynı Ad {}", round);
    std::promise<void> go;
    std::shared_future<void> start = go.get_future().share();
    std::vector<std::future<CommandReply>> calls;
    for (int i = 0; i < 2; ++i) {
      calls.push_back(std::async(std::launch::async, [&] {
        start.wait();
        return dispatcher_.call("create_profile", request({{"name", name}}));
      }));
    }
    go.set_value();
    for (auto& call : calls) {
      // get() waits for the call, so both creations are complete before the registry is read
      // below.
      const CommandReply reply = call.get();
      EXPECT_TRUE(reply.ok) << reply.error;
    }
    // Sorted by id, the first row has the plain code and the second the suffix -2. Which caller
    // got which does not matter. In round 0 the codes are ayni-ad-0 and ayni-ad-0-2.
    EXPECT_EQ(db_rows(data_ / "app.db",
                      fmt::format("SELECT code FROM profiles WHERE name = '{}' ORDER BY id", name)),
              (std::vector<std::string>{fmt::format("ayni-ad-{}", round),
                                        fmt::format("ayni-ad-{}-2", round)}));
  }
}

// Names become folder names: a long one, or one with a control character, is refused in Turkish
// before anything reaches the disk, and no failure ever shows a path.
TEST_F(ProfileCommandsTest, ProfileNamesAreBoundedAndFreeOfControlCharacters) {
  EXPECT_EQ(error("create_profile", request({{"name", std::string(5000, 'a')}})),
            "Profil adı en fazla 100 karakter olabilir.");
  // The length is given because a plain literal would end at the zero byte and arrive as "a", a
  // valid name.
  EXPECT_EQ(error("create_profile", request({{"name", std::string("a\0b", 3)}})),
            "Profil adı kontrol karakteri içeremez.");
  EXPECT_EQ(error("create_profile", request({{"name", "Zil \a"}})),
            "Profil adı kontrol karakteri içeremez.");
  EXPECT_EQ(profile_folders(), std::vector<std::string>{"default"});
  // Exactly 100 characters, the longest name allowed, which has to succeed.
  create({{"name", std::string(50, 'a') + std::string(50, 'c')}});
}

}  // namespace
}  // namespace kalvento::commands
