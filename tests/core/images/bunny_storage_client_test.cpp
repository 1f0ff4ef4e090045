/*
 * Checks how the storage base URL is built from an optional region and how an environment override
 * replaces it. The override wins over the region and loses its trailing slashes.
 */
#include "core/images/bunny_storage_client.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "support/bunny_test_environment.h"

namespace kalvento::core::images {
namespace {

TEST(BunnyStorageClientTest, TheRegionPrefixesTheStorageHost) {
  kalvento::testing::BunnyTestEnvironment environment;
  environment.set_env(kBunnyStorageBaseUrlOverride, "");

  EXPECT_EQ(bunny_storage_base_url(std::nullopt), "https://storage.bunnycdn.com");
  EXPECT_EQ(bunny_storage_base_url(std::string(" ")), "https://storage.bunnycdn.com");
  EXPECT_EQ(bunny_storage_base_url(std::string(" uk ")), "https://uk.storage.bunnycdn.com");

  environment.set_env(kBunnyStorageBaseUrlOverride, "http://127.0.0.1:9/base//");
  EXPECT_EQ(bunny_storage_base_url(std::string("uk")), "http://127.0.0.1:9/base");

  // The test hook never sends the key off this machine.
  for (const char* elsewhere : {"https://storage.example.com", "http://127.0.0.1.example.com:9",
                                "http://user@example.com", "ftp://127.0.0.1"}) {
    environment.set_env(kBunnyStorageBaseUrlOverride, elsewhere);
    EXPECT_THROW(bunny_storage_base_url(std::nullopt), std::runtime_error) << elsewhere;
  }
}

}  // namespace
}  // namespace kalvento::core::images
