/*
 * Checks the registry readers on a newly started profile system, for records that exist and for
 * ones that do not. A missing profile gives a UserError with a message for the user, while a
 * missing account surfaces as the plain database error.
 */
#include "core/profiles/registry.h"

#include <gtest/gtest.h>

#include "core/profiles/startup.h"
#include "platform/user_error.h"
#include "support/db_rows.h"
#include "support/temp_dir.h"

namespace kalvento::core::profiles {
namespace {

TEST(RegistryTest, ReadersNameWhatTheyDidNotFind) {
  const kalvento::testing::TempDir dir;
  const ProfileBootstrap bootstrap = initialize_profile_system(dir.path());
  const database::PoolHandle& registry = bootstrap.registry_db;

  EXPECT_EQ(get_profile(registry, 1).name, "Ana Profil");
  try {
    get_profile(registry, 42);
    ADD_FAILURE() << "profile 42 was found";
  } catch (const UserError& error) {
    EXPECT_STREQ(error.what(), "Profil bulunamadı.");
  }

  EXPECT_EQ(default_membership(registry).owner_name, "Kalvento Üyeliği");
  // The row stays and only its code changes, so this also shows that the default account is found
  // by account_code and not by being the only one.
  kalvento::testing::db_exec(dir.path() / "app.db",
                             "UPDATE membership_accounts SET account_code = 'x'");
  try {
    default_membership(registry);
    ADD_FAILURE() << "the account record was found";
  } catch (const std::exception& error) {
    EXPECT_STREQ(error.what(),
                 "no rows returned by a query that expected to return at least one row");
  }
}

}  // namespace
}  // namespace kalvento::core::profiles
