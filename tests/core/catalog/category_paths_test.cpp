/*
 * Pins down how category paths are joined, compared and moved as plain text, where " > " separates
 * the levels and letters are compared exactly, with no database involved.
 */
#include "core/catalog/category_paths.h"

#include <gtest/gtest.h>

namespace kalvento::core::catalog {
namespace {

TEST(CategoryPaths, JoinsAParentPathAndAName) {
  // Without a parent the name is the whole path, with no leading separator.
  EXPECT_EQ(category_path(std::nullopt, "Giyim"), "Giyim");
  EXPECT_EQ(category_path("Giyim > Kadın", "Elbise"), "Giyim > Kadın > Elbise");
  // A name is never split, so its own separators make the path look deeper than the tree.
  EXPECT_EQ(category_path("Ev", "Mutfak > Tabak"), "Ev > Mutfak > Tabak");
}

TEST(CategoryPaths, SubtreeMembershipComparesWholeLevelsLetterForLetter) {
  // A path lies within its own subtree, but a parent never lies within its child's, as the first
  // and last rows show.
  const struct {
    std::string_view path;
    std::string_view ancestor;
    bool within;
  } cases[] = {
      {"Giyim", "Giyim", true},
      {"Giyim > Kadın", "Giyim", true},
      {"Giyim > Kadın > Elbise", "Giyim", true},
      {"Giyim Aksesuar", "Giyim", false},  // same letters, no separator
      {"Giyim>Kadın", "Giyim", false},
      {"GIYIM > Kadın", "Giyim", false},  // letter case counts
      {"Ev > Giyim", "Giyim", false},
      {"Giyim", "Giyim > Kadın", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " / " + std::string(c.ancestor));
    EXPECT_EQ(within_subtree(c.path, c.ancestor), c.within);
  }
}

TEST(CategoryPaths, RebasingKeepsTheLevelsBelowTheMovedRoot) {
  EXPECT_EQ(rebased_path("Giyim > Kadın > Elbise > Mini", "Giyim > Kadın", "Moda > Bayan"),
            "Moda > Bayan > Elbise > Mini");
  // The new root may be shallower: two levels become one, and " > Elbise" is carried over
  // unchanged.
  EXPECT_EQ(rebased_path("Giyim > Kadın > Elbise", "Giyim > Kadın", "Kadın"), "Kadın > Elbise");
}

}  // namespace
}  // namespace kalvento::core::catalog
