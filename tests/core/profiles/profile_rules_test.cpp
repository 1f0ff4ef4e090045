/*
 * Checks that normalize_catalog_scope trims its input, gives "private" for a missing or empty
 * scope and throws UserError for an unknown one.
 */
#include "core/profiles/profile_rules.h"

#include <gtest/gtest.h>

#include "platform/user_error.h"

namespace kalvento::core::profiles {
namespace {

TEST(ProfileRules, CatalogScopeIsTrimmedAndChecked) {
  const std::string padded = "      main_catalog                        ";
  const struct {
    std::optional<std::string> given;
    const char* expected;
  } cases[] = {
      {std::nullopt, "private"},        {"", "private"},
      {"  private ", "private"},        {padded, "main_catalog"},
      {"main_catalog", "main_catalog"},
  };
  for (const auto& c : cases) EXPECT_EQ(normalize_catalog_scope(c.given), c.expected);
  // Trimming is the only leniency: capital letters and a space inside the word are still rejected.
  for (const char* wrong : {"Main_Catalog", "shared", "main catalog"}) {
    EXPECT_THROW(normalize_catalog_scope(std::string(wrong)), UserError) << wrong;
  }
}

}  // namespace
}  // namespace kalvento::core::profiles
