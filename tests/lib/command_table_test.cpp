/*
 * Compares the command table built into the program with a tab-separated fixture, then checks the
 * form of the names and the strictness of find_command(). The fixture fixes the count, argument
 * keys and modules, so a command added or changed needs its row updated too.
 */
#include "lib/command_table.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

namespace kalvento {
namespace {

using ::testing::MatchesRegex;

struct Row {
  std::string name, keys, module;
};

std::vector<Row> read_fixture() {
  std::ifstream in(std::string(KALVENTO_TEST_FIXTURES) + "/command_table.tsv");
  std::vector<Row> rows;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    Row row;
    std::getline(fields, row.name, '\t');
    std::getline(fields, row.keys, '\t');
    std::getline(fields, row.module, '\t');
    rows.push_back(row);
  }
  return rows;
}

std::string joined_keys(const CommandSpec& spec) {
  std::string keys;
  // Keys "a" and "b" become "a,b", the form of the fixture's second column; a command without
  // arguments gives an empty string, equal to an empty column.
  for (const ArgSpec& arg : spec.args) keys += (keys.empty() ? "" : ",") + std::string(arg.key);
  return keys;
}

// The rows come from the module files, so the table's order is theirs; every documented row must be
// there once, with its keys in order and its module.
TEST(CommandTable, MatchesTheDocumentedTableExactly) {
  const auto expected = read_fixture();
  const auto& table = command_table();
  ASSERT_EQ(expected.size(), 120u);
  // Equal sizes matter because the loop only looks up the fixture's rows and would not notice an
  // extra command.
  ASSERT_EQ(table.size(), expected.size());
  for (const Row& row : expected) {
    SCOPED_TRACE(row.name);
    const CommandSpec* spec = find_command(row.name);
    ASSERT_NE(spec, nullptr);
    EXPECT_EQ(joined_keys(*spec), row.keys);
    EXPECT_EQ(spec->module, row.module);
  }
}

TEST(CommandTable, NamesAreUniqueLowerSnakeCase) {
  std::set<std::string_view> seen;
  for (const auto& spec : command_table()) {
    // The whole name must match, so it has 9 to 40 characters; "list_jobs" just reaches the
    // minimum.
    EXPECT_THAT(std::string(spec.name), MatchesRegex("[a-z][a-z0-9_]{8,39}"));
    EXPECT_TRUE(seen.insert(spec.name).second) << "duplicate " << spec.name;
  }
}

TEST(CommandTable, LookupIsExactAndCaseSensitive) {
  EXPECT_NE(find_command("list_jobs"), nullptr);
  for (const char* name : {"List_jobs", "list_jobs ", " list_jobs", "", "LIST_JOBS"}) {
    EXPECT_EQ(find_command(name), nullptr) << '"' << name << '"';
  }
}

}  // namespace
}  // namespace kalvento
