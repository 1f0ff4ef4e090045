/*
 * Starts the application on its own data directory and compares the whole database_status answer
 * as dumped text, so key order and value types count as much as the values; the assertion before
 * it stops at a failed call and prints its error.
 */
#include "commands/database.h"

#include <gtest/gtest.h>

#include "support/browser_app.h"

namespace kalvento::commands {
namespace {

TEST(DatabaseStatusTest, ReportsTheRunningProfileDatabaseOfAFreshDataDirectory) {
  kalvento::testing::BrowserApp app;
  const std::filesystem::path data = app.data_dir() / "data";

  const CommandReply reply = app.dispatcher().call("database_status", json::object());

  ASSERT_TRUE(reply.ok) << reply.error;
  EXPECT_EQ(reply.value.dump(),
            ordered_json({{"engine", "sqlite"},
                          {"mode", "wal"},
                          {"status", "ready"},
                          {"path", (data / "profiles" / "default" / "dorvale.sqlite").string()},
                          {"app_db_path", (data / "app.db").string()},
                          {"supplier_count", 0}})
                .dump());
}

}  // namespace
}  // namespace kalvento::commands
