/*
 * Runs synthetic migration lists against temporary files and checks which versions get applied,
 * recorded or refused. The helpers build numbered migrations, each making a table named after its
 * version, so the tables in a file show which scripts took effect. A table of cases prepares a
 * file, runs a list on it, then compares the error text, the recorded versions, the older rows and
 * the tables. A second test checks the contents of the recorded rows.
 */
#include "core/database/migrations.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "support/db_rows.h"
#include "support/temp_dir.h"

namespace kalvento::core::database::migrations {
namespace {

using kalvento::testing::db_exec;
using kalvento::testing::db_rows;
using kalvento::testing::file_bytes;

// Version v creates table t<v> holding the one row v; its checksum is v in every byte.
Migration numbered_migration(std::int64_t version, std::string_view sql) {
  // The sql text must outlive the migration list, so callers pass a literal or a text stored by
  // keep.
  Migration migration{version, "synthetic", sql, {}};
  // The cast keeps only the low byte: versions 1 to 255 get distinct checksums, while 257 would
  // get the same one as 1.
  migration.checksum.fill(static_cast<unsigned char>(version));
  return migration;
}

// Stores the text until the program ends and returns a view of it. A deque does not move its
// elements when one is added at the end, so earlier views stay valid; a vector could move them and
// leave views dangling.
std::string_view keep(std::string text) {
  static std::deque<std::string> texts;
  return texts.emplace_back(std::move(text));
}

std::vector<Migration> numbered(std::int64_t count) {
  std::vector<Migration> list;
  for (std::int64_t v = 1; v <= count; ++v) {
    list.push_back(numbered_migration(
        v,
        keep(fmt::format("CREATE TABLE t{0} (id INTEGER);\nINSERT INTO t{0} VALUES ({0});", v))));
  }
  return list;
}

// The list is taken by value, so the caller's own list keeps the version that is removed here.
std::vector<Migration> without(std::vector<Migration> list, std::int64_t version) {
  std::erase_if(list, [&](const Migration& m) { return m.version == version; });
  return list;
}

void migrate(const std::filesystem::path& path, const std::vector<Migration>& list) {
  run(connection::connect(path), list);
}

// Returns versions in ascending order, not in the order they were applied. In the gap case version
// 7 is recorded after 24, and the result still equals 1 to 24.
std::vector<std::int64_t> recorded_versions(const std::filesystem::path& path) {
  std::vector<std::int64_t> versions;
  for (const std::string& row :
       db_rows(path, "SELECT version FROM _schema_migrations ORDER BY version")) {
    versions.push_back(std::stoll(row));
  }
  return versions;
}

// Both ends are included: range(1, 2) gives 1 and 2. A start above the end gives an empty list.
std::vector<std::int64_t> range(std::int64_t from, std::int64_t to) {
  std::vector<std::int64_t> versions;
  for (std::int64_t v = from; v <= to; ++v) versions.push_back(v);
  return versions;
}

// One row of the table test: prepare brings the file to its starting state, then migrations is the
// list given to the run under test. A false file_unchanged means that the bytes are not compared,
// not that they must differ.
struct Case {
  const char* name;
  std::function<void(const std::filesystem::path&)> prepare;
  std::vector<Migration> migrations;
  std::string error;  // empty: the run succeeds
  std::vector<std::int64_t> recorded_after;
  bool file_unchanged;
};

TEST(MigrationsTest, RunsOnlyWhatTheFileLacksAndRefusesWhatItCannotTrust) {
  const auto nothing = [](const std::filesystem::path&) {};
  std::vector<Migration> altered = numbered(24);
  // Index 6 is version 7. Flipping the lowest bit turns its first checksum byte from 7 into 6
  // while the SQL stays the same, so the refusal rests on the checksum alone.
  altered[6].checksum[0] ^= 1;
  std::vector<Migration> failing = numbered(2);
  // The first two statements work and the third fails, so table t3 must disappear again while
  // versions 1 and 2 stay applied.
  failing.push_back(numbered_migration(
      3,
      "CREATE TABLE t3 (id INTEGER); INSERT INTO t3 VALUES (3); INSERT INTO missing VALUES (1);"));

  const std::vector<Case> cases = {
      {"fresh file", nothing, numbered(24), "", range(1, 24), false},
      {"up to date", [](const auto& p) { migrate(p, numbered(24)); }, numbered(24), "",
       range(1, 24), true},
      {"versions 1-16 recorded", [](const auto& p) { migrate(p, numbered(16)); }, numbered(24), "",
       range(1, 24), false},
      {"recorded by a newer build", [](const auto& p) { migrate(p, numbered(25)); }, numbered(24),
       "migration 25 was previously applied but is missing in the resolved migrations",
       range(1, 25), true},
      {"modified text", [](const auto& p) { migrate(p, numbered(24)); }, altered,
       "migration 7 was previously applied but has been modified", range(1, 24), true},
      {"gap below recorded versions", [](const auto& p) { migrate(p, without(numbered(24), 7)); },
       numbered(24), "", range(1, 24), false},
      {"failing script", nothing, failing, "while executing migration 3: no such table: missing",
       range(1, 2), false},
      {"partially applied",
       [](const auto& p) {
         migrate(p, numbered(24));
         db_exec(p, "UPDATE _schema_migrations SET success = 0 WHERE version = 5");
       },
       numbered(24),
       "migration 5 is partially applied; fix it and remove its row from the _schema_migrations "
       "table",
       range(1, 24), true},
  };

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const kalvento::testing::TempDir dir;
    const std::filesystem::path path = dir.path() / "profile.sqlite";
    c.prepare(path);
    const std::string bytes_before = file_bytes(path);
    // The cases that prepare nothing have no file yet, so there is no table to read and no older
    // row to compare.
    const std::vector<std::string> rows_before =
        std::filesystem::exists(path) ? db_rows(path, "SELECT * FROM _schema_migrations")
                                      : std::vector<std::string>{};

    // Stays empty when the run succeeds, which matches the empty error of such a case. An
    // exception of another type is not caught here and fails the test.
    std::string error;
    try {
      migrate(path, c.migrations);
    } catch (const MigrateError& failure) {
      error = failure.what();
    }

    EXPECT_EQ(error, c.error);
    EXPECT_EQ(recorded_versions(path), c.recorded_after);
    if (c.file_unchanged) EXPECT_EQ(file_bytes(path), bytes_before);
    // Rows recorded before the run stay as they were.
    const std::vector<std::string> rows_after = db_rows(path, "SELECT * FROM _schema_migrations");
    // Whole rows are compared, so a run that rewrote an old checksum, duration or time would fail
    // even if the version stayed.
    for (const std::string& row : rows_before)
      EXPECT_NE(std::ranges::find(rows_after, row), rows_after.end());
    // Every recorded version left its table; every other version left nothing.
    for (const Migration& m : c.migrations) {
      // In the failing case versions 1 and 2 must each have one table and version 3 none. With a
      // newer build's file, t25 is not looked for, since the list ends at 24.
      const bool recorded =
          std::ranges::find(c.recorded_after, m.version) != c.recorded_after.end();
      const auto tables = db_rows(
          path, fmt::format("SELECT name FROM sqlite_master WHERE name = 't{}'", m.version));
      EXPECT_EQ(tables.size(), recorded ? 1u : 0u) << "version " << m.version;
    }
  }
}

TEST(MigrationsTest, RecordsEachVersionWithItsChecksumAndDuration) {
  const kalvento::testing::TempDir dir;
  const std::filesystem::path path = dir.path() / "profile.sqlite";
  migrate(path, numbered(2));

  // The duration and the time differ from run to run, so the query turns them into conditions that
  // give 1 when they hold. Each underscore in the LIKE pattern stands for exactly one character.
  const auto rows = db_rows(path,
                            "SELECT version, description, success, hex(checksum), "
                            "execution_time >= 0, installed_on LIKE '____-__-__ __:__:__' "
                            "FROM _schema_migrations ORDER BY version");
  // A checksum has 48 bytes, so version 1 is expected as 01 written 48 times, which is 96 digits.
  const auto repeated = [](const char* hex_byte) {
    std::string text;
    for (int i = 0; i < 48; ++i) text += hex_byte;
    return text;
  };
  EXPECT_EQ(rows, (std::vector<std::string>{"1|synthetic|1|" + repeated("01") + "|1|1",
                                            "2|synthetic|1|" + repeated("02") + "|1|1"}));
}

}  // namespace
}  // namespace kalvento::core::database::migrations
