/*
 * Checks where a profile's database belongs and what deleting a profile may remove from disk. Each
 * removal case builds a small data directory, calls remove_profile_files with a profile and the
 * files to keep, then looks at what is gone and what remains. The whole folder goes only when it
 * is plainly the profile's own; otherwise the database and its side files are the most that may
 * go.
 */
#include "core/profiles/profile_folder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace kalvento::core::profiles {
namespace {

namespace fs = std::filesystem;

TEST(ProfileFolderTest, DatabasePathIsTheFileInTheCodesFolder) {
  EXPECT_EQ(profile_database_path("/d/profiles", "shop"),
            fs::path("/d/profiles/shop/dorvale.sqlite"));
}

// What a deleted profile's row may say, sound or damaged, and what must be left afterwards.
// Paths are relative to the data directory D, which holds app.db and the profiles folder.
TEST(ProfileFolderTest, RemovesOnlyTheProfilesOwnFolderOrItsOwnFiles) {
  // All paths are relative so that one table can serve a new temporary directory per case. The
  // string lists are joined to that directory inside the loop.
  struct Case {
    const char* label;
    std::string code;
    std::string database;
    std::vector<std::string> files;  // created before the removal
    std::vector<std::string> kept;   // other databases the registry still names
    std::vector<std::string> gone;
    std::vector<std::string> stays;
    const char* link = nullptr;  // profiles/<code> is made a link to this folder
  };
  // The damaged rows aim at folders that must survive. Code ".." makes profiles/<code> the data
  // directory itself, and an empty code makes it the profiles folder, so deleting by code alone
  // would take the registry or other profiles with it. If the database file is missing, nothing is
  // removed, not even the exports in the folder.
  const std::vector<Case> cases = {
      {"own folder",
       "shop",
       "profiles/shop/dorvale.sqlite",
       {"profiles/shop/dorvale.sqlite", "profiles/shop/exports/a.csv"},
       {},
       {"profiles/shop"},
       {"profiles", "app.db"}},
      {"database elsewhere",
       "shop",
       "elsewhere/dorvale.sqlite",
       {"elsewhere/dorvale.sqlite", "elsewhere/dorvale.sqlite-wal", "elsewhere/dorvale.sqlite-shm",
        "elsewhere/dorvale.sqlite-lock", "elsewhere/notes.txt", "profiles/shop/keep.txt"},
       {},
       {"elsewhere/dorvale.sqlite", "elsewhere/dorvale.sqlite-wal", "elsewhere/dorvale.sqlite-shm",
        "elsewhere/dorvale.sqlite-lock"},
       {"elsewhere/notes.txt", "profiles/shop/keep.txt"}},
      {"path climbing out of the folder",
       "shop",
       "profiles/shop/../../dorvale.sqlite",
       {"dorvale.sqlite", "profiles/shop/keep.txt"},
       {},
       {"dorvale.sqlite"},
       {"app.db", "profiles/shop/keep.txt"}},
      {"code that climbs",
       "..",
       "dorvale.sqlite",
       {"dorvale.sqlite"},
       {},
       {"dorvale.sqlite"},
       {"app.db", "profiles"}},
      {"empty code",
       "",
       "profiles/dorvale.sqlite",
       {"profiles/dorvale.sqlite", "profiles/other/dorvale.sqlite"},
       {},
       {"profiles/dorvale.sqlite"},
       {"profiles/other/dorvale.sqlite"}},
      {"own folder is a link elsewhere",
       "shop",
       "profiles/shop/dorvale.sqlite",
       {"target/dorvale.sqlite", "target/notes.txt"},
       {},
       {"target/dorvale.sqlite"},
       {"target/notes.txt", "profiles/shop"},
       "target"},
      {"the registry itself", "shop", "app.db", {}, {}, {}, {"app.db"}},
      {"another profile's database in the folder",
       "shop",
       "profiles/shop/dorvale.sqlite",
       {"profiles/shop/dorvale.sqlite", "profiles/shop/other.sqlite"},
       {"profiles/shop/other.sqlite"},
       {"profiles/shop/dorvale.sqlite"},
       {"profiles/shop/other.sqlite"}},
      {"another profile's database",
       "shop",
       "profiles/shop/dorvale.sqlite",
       {"profiles/shop/dorvale.sqlite"},
       {"profiles/shop/dorvale.sqlite"},
       {},
       {"profiles/shop/dorvale.sqlite"}},
      {"database file missing",
       "shop",
       "profiles/shop/dorvale.sqlite",
       {"profiles/shop/exports/a.csv"},
       {},
       {},
       {"profiles/shop/exports/a.csv"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const kalvento::testing::TempDir dir;
    const fs::path data = dir.path();
    // The profiles folder must exist before a link can be placed in it, and some cases create no
    // file there.
    fs::create_directories(data / "profiles");
    std::ofstream(data / "app.db") << "registry";
    // The link is made before the files are written. Its target must keep notes.txt, so removal
    // may not follow the link and clear the folder behind it.
    if (c.link) {
      fs::create_directories(data / c.link);
      fs::create_directory_symlink(data / c.link, data / "profiles" / c.code);
    }
    for (const std::string& file : c.files) {
      // Creating the parents also makes profiles/shop real in the climbing case; its ".." parts
      // could not be resolved on POSIX through a folder that does not exist.
      fs::create_directories((data / file).parent_path());
      std::ofstream(data / file) << file;
    }
    ProfileDto profile;
    profile.code = c.code;
    profile.database_path = (data / c.database).string();
    // The registry is in the keep list for every case. This is what the case whose row names
    // app.db as its own database relies on.
    std::vector<fs::path> kept = {data / "app.db"};
    for (const std::string& file : c.kept) kept.push_back(data / file);

    remove_profile_files(data / "profiles", profile, kept);

    for (const std::string& path : c.gone) EXPECT_FALSE(fs::exists(data / path)) << path;
    // fs::exists follows links, so "profiles/shop" in the link case passes only if both the link
    // and its target folder are left.
    for (const std::string& path : c.stays) EXPECT_TRUE(fs::exists(data / path)) << path;
    EXPECT_TRUE(fs::exists(data / "app.db"));
  }
}

}  // namespace
}  // namespace kalvento::core::profiles
