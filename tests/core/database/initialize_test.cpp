/*
 * Runs initialize on database files in temporary folders and checks what it records and how it
 * fails. A new file must end up with one successful row for each embedded migration, also when
 * several threads open it at once. Failures must arrive as DatabaseInitError, with a kind that
 * tells a database error from a migration error and a text that includes the cause.
 */
#include "core/database/initialize.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "core/database/migrations.h"
#include "support/db_rows.h"
#include "support/temp_dir.h"

namespace kalvento::core::database {
namespace {

using kalvento::testing::db_exec;
using kalvento::testing::db_rows;

// Uses capital letters because SQLite's hex() does, and the two texts are compared exactly: byte
// 0x4f gives 4F.
std::string hex(const std::array<unsigned char, 48>& bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text;
  for (unsigned char byte : bytes) {
    text += kDigits[byte >> 4];
    text += kDigits[byte & 0xf];
  }
  return text;
}

TEST(InitializeTest, AFreshFileRecordsEveryEmbeddedMigration) {
  const kalvento::testing::TempDir dir;
  const std::filesystem::path path = dir.path() / "dorvale.sqlite";
  initialize(path);

  std::vector<std::string> expected;
  // Builds each row as db_rows returns it, with columns joined by a bar: version, description, 1
  // for success, then 96 hex digits.
  for (const migrations::Migration& m : migrations::embedded()) {
    expected.push_back(std::to_string(m.version) + "|" + std::string(m.description) + "|1|" +
                       hex(m.checksum));
  }
  EXPECT_EQ(db_rows(path,
                    "SELECT version, description, success, hex(checksum) FROM _schema_migrations "
                    "ORDER BY version"),
            expected);
}

TEST(InitializeTest, ConcurrentOpensOfOneNewFileAllSucceed) {
  const kalvento::testing::TempDir dir;
  const std::filesystem::path path = dir.path() / "dorvale.sqlite";
  std::vector<std::string> errors(6);
  std::vector<std::thread> openers;
  for (std::size_t i = 0; i < errors.size(); ++i) {
    // The index is captured by value because the loop changes it while threads run. Each thread
    // writes only its own slot of a vector that is already full size, so no lock is needed.
    openers.emplace_back([&, i] {
      try {
        initialize(path);
      } catch (const std::exception& error) {
        // An exception that left the thread function would end the whole program, so its text is
        // kept for the main thread. An empty slot means success.
        errors[i] = error.what();
      }
    });
  }
  for (std::thread& opener : openers) opener.join();
  EXPECT_EQ(errors, std::vector<std::string>(errors.size()));
  EXPECT_EQ(db_rows(path, "SELECT version FROM _schema_migrations").size(),
            migrations::embedded().size());
}

TEST(InitializeTest, WrapsTheCauseInItsKindOfError) {
  struct Case {
    const char* name;
    // Receives the case's own empty folder, sets up what the case needs and returns the path to
    // open.
    std::function<std::filesystem::path(const std::filesystem::path&)> prepare;
    DatabaseInitError::Kind kind;
    std::string text;
  };
  const std::vector<Case> cases = {
      {"folder missing", [](const auto& dir) { return dir / "missing" / "dorvale.sqlite"; },
       DatabaseInitError::Kind::Database, "database error: unable to open database file"},
      {"recorded by a newer build",
       [](const auto& dir) {
         const auto path = dir / "dorvale.sqlite";
         // The first run records the embedded migrations, so the added version 9999 is the only
         // thing the second run can object to.
         initialize(path);
         db_exec(path,
                 "INSERT INTO _schema_migrations (version, description, success, checksum, "
                 "execution_time) VALUES (9999, 'future', 1, x'00', 1)");
         return path;
       },
       DatabaseInitError::Kind::Migration,
       "migration error: migration 9999 was previously applied but is missing in the resolved "
       "migrations"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const kalvento::testing::TempDir dir;
    const std::filesystem::path path = c.prepare(dir.path());
    try {
      initialize(path);
      ADD_FAILURE() << "initialize succeeded";
    } catch (const DatabaseInitError& error) {
      EXPECT_EQ(error.kind(), c.kind);
      EXPECT_EQ(std::string(error.what()), c.text);
    }
  }
}

}  // namespace
}  // namespace kalvento::core::database
