/*
 * Checks how a profile name becomes a code and how a code already in use gets a number. The
 * slugify cases need no database. The uniqueness test starts a real profile system in a temporary
 * directory, then adds rows to its registry to occupy codes.
 */
#include "core/profiles/profile_codes.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "core/profiles/startup.h"
#include "support/db_rows.h"
#include "support/temp_dir.h"

namespace kalvento::core::profiles {
namespace {

std::int64_t unix_seconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// An empty expected code marks a name that must take the time-based fallback. Runs of unusable
// characters become one hyphen and are dropped at the ends: in "Café Ünal" the é and the space
// together give "caf-unal".
TEST(SlugifyTest, FoldsNamesIntoFolderSafeCodes) {
  const std::pair<std::string, std::string> cases[] = {
      {"Ana Profil", "ana-profil"},
      {"Ürün Mağazası 2", "urun-magazasi-2"},
      {"  Outlet!!  ", "outlet"},
      {"İzmir", "i-zmir"},
      {"IŞIK ÇÖĞÜ", "isik-cogu"},
      {"Café Ünal", "caf-unal"},
      {"a  --  b", "a-b"},
      {"../../etc/passwd", "etc-passwd"},
      {"C:\\Users\\x", "c-users-x"},
      // Nothing usable: the code falls back to the current time.
      {"!!!", ""},
      {"", ""},
      {"---", ""},
      {"日本", ""},
      {"\xff\xfe", ""},
  };
  for (const auto& [name, code] : cases) {
    SCOPED_TRACE(name);
    if (!code.empty()) {
      EXPECT_EQ(slugify(name), code);
      continue;
    }
    // The clock is read on both sides of the call, so a second that ticks over in between cannot
    // fail the test.
    const std::int64_t before = unix_seconds();
    const std::string slug = slugify(name);
    const std::int64_t after = unix_seconds();
    // A wrong prefix stops the test here, before the seven characters of "profil-" are cut off and
    // the rest is parsed.
    ASSERT_EQ(slug.rfind("profil-", 0), 0u) << slug;
    const std::int64_t seconds = std::stoll(slug.substr(7));
    EXPECT_GE(seconds, before);
    EXPECT_LE(seconds, after);
  }
}

TEST(UniqueProfileCodeTest, CountsUpFromTwoPastTakenCodes) {
  const kalvento::testing::TempDir dir;
  const ProfileBootstrap bootstrap = initialize_profile_system(dir.path());
  EXPECT_EQ(unique_profile_code(bootstrap.registry_db, "Ana Profil"), "ana-profil");
  // Start-up has already registered a profile with the code "default", so the first free one is
  // "default-2".
  EXPECT_EQ(unique_profile_code(bootstrap.registry_db, "Default"), "default-2");

  for (const char* code : {"ana-profil", "ana-profil-2"}) {
    kalvento::testing::db_exec(
        dir.path() / "app.db",
        fmt::format("INSERT INTO profiles (membership_account_id, name, code, database_path, "
                    "created_at, updated_at) VALUES (1, 'x', '{0}', '/x/{0}', 't', 't')",
                    code));
  }
  // The name folds to "ana-profil", which is taken, as is "ana-profil-2", so 3 is the first free
  // number.
  EXPECT_EQ(unique_profile_code(bootstrap.registry_db, "  ANA profil!"), "ana-profil-3");
}

}  // namespace
}  // namespace kalvento::core::profiles
