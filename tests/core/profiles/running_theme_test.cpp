#include "core/profiles/running_theme.h"

#include <gtest/gtest.h>

#include "core/profiles/startup.h"
#include "support/db_rows.h"
#include "support/temp_dir.h"

namespace kalvento::core::profiles {
namespace {

using kalvento::testing::db_exec;

TEST(RunningThemeTest, IsTheThemeOfTheProfileWhoseDatabaseRuns) {
  const kalvento::testing::TempDir dir;
  const ProfileBootstrap bootstrap = initialize_profile_system(dir.path());
  const auto registry_path = dir.path() / "app.db";
  const auto running = bootstrap.active_db_path;

  EXPECT_EQ(running_theme_key(bootstrap.registry_db, running), "default");
  db_exec(registry_path, "UPDATE profiles SET theme_key = 'rose'");
  EXPECT_EQ(running_theme_key(bootstrap.registry_db, running), "rose");
  // Another profile's database, or a key that no theme has, reads as the default theme.
  EXPECT_EQ(running_theme_key(bootstrap.registry_db, dir.path() / "baska.sqlite"), "default");
  db_exec(registry_path, "UPDATE profiles SET theme_key = 'rose\" onload=\"x'");
  EXPECT_EQ(running_theme_key(bootstrap.registry_db, running), "default");
  // A registry that cannot be read does not keep the page from painting.
  db_exec(registry_path, "DROP TABLE profiles");
  EXPECT_EQ(running_theme_key(bootstrap.registry_db, running), "default");
}

}  // namespace
}  // namespace kalvento::core::profiles
