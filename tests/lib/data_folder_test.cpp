#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "lib/dispatcher.h"
#include "lib/setup.h"
#include "support/db_rows.h"
#include "support/memory_keyring.h"
#include "support/temp_dir.h"

namespace kalvento {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing::db_exec;
using testing::db_rows;
using Texts = std::vector<std::string>;

class NullEvents : public platform::EventSink {
 public:
  void emit(const std::string&, const nlohmann::ordered_json&) override {}
};

// The program started on one data folder, driven through its commands.
class Program {
 public:
  explicit Program(const fs::path& data)
      : state_(setup_step(data)), dispatcher_(state_, events_, keyring_, [] {}) {}

  json ok(const char* name, json args = json::object()) {
    const CommandReply reply = dispatcher_.call(name, std::move(args));
    EXPECT_TRUE(reply.ok) << name << ": " << reply.error;
    return reply.value;
  }
  std::string error(const char* name, json args) {
    const CommandReply reply = dispatcher_.call(name, std::move(args));
    EXPECT_FALSE(reply.ok) << name;
    return reply.error;
  }

 private:
  NullEvents events_;
  testing::MemoryKeyring keyring_;
  std::shared_ptr<core::AppState> state_;
  Dispatcher dispatcher_;
};

json profile_request(std::int64_t id) { return {{"request", {{"profile_id", id}}}}; }

fs::path database_of(const fs::path& data, const char* code) {
  return data / "profiles" / code / "dorvale.sqlite";
}

// A supplier with one feed source; products name the first of each.
void add_supplier(const fs::path& database, const std::string& name) {
  db_exec(database, fmt::format(R"(
    INSERT INTO suppliers (name, created_at, updated_at) VALUES ('{0}', 't', 't');
    INSERT INTO xml_sources (supplier_id, name, source_type, created_at, updated_at)
      VALUES (last_insert_rowid(), '{0}', 'file', 't', 't');)",
                                name));
}

void add_product(const fs::path& database, const std::string& name) {
  db_exec(database, fmt::format(R"(
    INSERT INTO products (supplier_id, xml_source_id, name, created_at, updated_at)
      VALUES ((SELECT MIN(id) FROM suppliers), (SELECT MIN(id) FROM xml_sources), '{}', 't',
              't');)",
                                name));
}

// The values of `key` in each record of `list`, sorted.
Texts sorted_values(const json& list, const char* key) {
  Texts values;
  for (const json& record : list) values.push_back(record[key]);
  std::sort(values.begin(), values.end());
  return values;
}

// The original folder with the default profile, a private "Mağaza" and a "Şube" reading the
// default profile's catalog, each database marked with what it holds.
void make_original(const fs::path& data) {
  {
    Program program(data);
    program.ok("create_profile", {{"request", {{"name", "Mağaza"}}}});
    program.ok(
        "create_profile",
        {{"request",
          {{"name", "Şube"}, {"catalog_scope", "main_catalog"}, {"main_catalog_profile_id", 1}}}});
  }
  add_supplier(database_of(data, "default"), "Asıl");
  add_product(database_of(data, "default"), "Asıl kalem");
}

// A copy of the data folder (a restored backup, a second copy) works on its own files: what is
// done in it never reaches the original, for every profile and for the catalog one reads.
TEST(DataFolder, ACopiedFolderWorksOnItsOwnFiles) {
  testing::TempDir dir;
  const fs::path original = dir.path() / "original";
  const fs::path copy = dir.path() / "copy";
  make_original(original);
  fs::copy(original, copy, fs::copy_options::recursive);
  add_product(database_of(copy, "default"), "Kopya kalem");
  const std::string original_registry = testing::file_bytes(original / "app.db");

  Program program(copy);
  json status = program.ok("database_status");
  EXPECT_EQ(status["path"], database_of(copy, "default").string());
  EXPECT_EQ(status["supplier_count"], 1);
  program.ok("create_supplier", {{"request", {{"name", "Yeni"}}}});
  EXPECT_EQ(db_rows(database_of(copy, "default"), "SELECT name FROM suppliers ORDER BY id"),
            (Texts{"Asıl", "Yeni"}));
  EXPECT_EQ(db_rows(database_of(original, "default"), "SELECT name FROM suppliers"), Texts{"Asıl"});

  // The overview names the copy's files, so the page finds the running profile among them.
  const json overview = program.ok("list_membership_profiles");
  EXPECT_EQ(overview["active_profile_database_path"], database_of(copy, "default").string());
  EXPECT_EQ(sorted_values(overview["profiles"], "database_path"),
            (Texts{database_of(copy, "default").string(), database_of(copy, "magaza").string(),
                   database_of(copy, "sube").string()}));
  EXPECT_EQ(overview["active_profile"]["database_path"], overview["active_profile_database_path"]);

  // A profile that reads a main catalog reads the copy's.
  program.ok("activate_profile", profile_request(3));
  EXPECT_EQ(program.ok("database_status")["path"], database_of(copy, "sube").string());
  EXPECT_EQ(sorted_values(program.ok("list_products", {{"request", json::object()}}), "name"),
            (Texts{"Asıl kalem", "Kopya kalem"}));

  // Deleting a profile removes the copy's folder, never the original's.
  program.ok("delete_profile", profile_request(2));
  EXPECT_FALSE(fs::exists(copy / "profiles" / "magaza"));
  EXPECT_TRUE(fs::exists(database_of(original, "magaza")));
  // The registry keeps the paths it holds: the original's own registry is untouched.
  EXPECT_EQ(testing::file_bytes(original / "app.db"), original_registry);
}

// A moved folder works where it now lies; the folder it left is not made again.
TEST(DataFolder, AMovedFolderWorksWhereItLies) {
  testing::TempDir dir;
  const fs::path original = dir.path() / "original";
  const fs::path moved = dir.path() / "moved";
  make_original(original);
  fs::rename(original, moved);

  Program program(moved);
  json status = program.ok("database_status");
  EXPECT_EQ(status["path"], database_of(moved, "default").string());
  EXPECT_EQ(status["supplier_count"], 1);
  program.ok("activate_profile", profile_request(2));
  EXPECT_EQ(program.ok("database_status")["path"], database_of(moved, "magaza").string());
  EXPECT_FALSE(fs::exists(original));
}

// A profile whose database is gone says so, and no empty catalog is made in its place.
TEST(DataFolder, AMissingProfileDatabaseIsNamedNotMadeAgain) {
  testing::TempDir dir;
  const fs::path data = dir.path() / "data";
  make_original(data);

  fs::remove_all(data / "profiles" / "magaza");
  {
    Program program(data);
    EXPECT_EQ(program.error("activate_profile", profile_request(2)),
              fmt::format("“Mağaza” profilinin veritabanı bulunamadı: {}",
                          database_of(data, "magaza").string()));
    EXPECT_EQ(db_rows(data / "app.db", "SELECT id FROM profiles WHERE is_active = 1"), Texts{"1"});
    EXPECT_FALSE(fs::exists(data / "profiles" / "magaza"));
  }

  // The main catalog a profile reads.
  {
    Program program(data);
    program.ok("activate_profile", profile_request(3));
  }
  fs::remove_all(data / "profiles" / "default");
  {
    Program program(data);
    EXPECT_EQ(program.error("list_products", {{"request", json::object()}}),
              fmt::format("“Ana Profil” profilinin veritabanı bulunamadı: {}",
                          database_of(data, "default").string()));
    EXPECT_FALSE(fs::exists(data / "profiles" / "default"));
  }

  // The running profile: the program does not start.
  db_exec(data / "app.db", "UPDATE profiles SET is_active = (id = 1)");
  try {
    Program program(data);
    ADD_FAILURE() << "started on a missing database";
  } catch (const std::exception& failure) {
    EXPECT_EQ(std::string(failure.what()),
              fmt::format("“Ana Profil” profilinin veritabanı bulunamadı: {}",
                          database_of(data, "default").string()));
  }
  EXPECT_FALSE(fs::exists(data / "profiles" / "default"));
}

}  // namespace
}  // namespace kalvento
