#include "lib/setup.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/temp_dir.h"

namespace kalvento {
namespace {

namespace fs = std::filesystem;

// The data directory holds the user's catalog, orders and exports: it is the user's alone, also
// when an earlier version made it with wider rights.
TEST(SetupStep, TheDataDirectoryIsTheUsersAlone) {
  const testing::TempDir dir;
  const fs::path data = dir.path() / "data";
  fs::create_directories(data);
  fs::permissions(data, fs::perms::owner_all | fs::perms::group_all | fs::perms::others_read |
                            fs::perms::others_exec);
  setup_step(data);
  EXPECT_EQ(fs::status(data).permissions() & fs::perms::all, fs::perms::owner_all);
}

}  // namespace
}  // namespace kalvento
