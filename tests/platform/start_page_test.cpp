/*
 * Pins how the start page gets its theme: find_page_file asks the theme source for a key, and
 * with_theme_class writes it as a class on the root element. Other files, and the page without a
 * source, keep their embedded bytes unchanged.
 */
#include "platform/start_page.h"

#include <gtest/gtest.h>

namespace kalvento::platform {
namespace {

TEST(StartPageTest, PutsTheThemeClassOnTheRootElementOfTheStartPageOnly) {
  const ThemeSource rose = [] { return std::string("rose"); };
  for (const char* path : {"/", "/index.html"}) {
    SCOPED_TRACE(path);
    const auto page = find_page_file(path, rose);
    ASSERT_TRUE(page);
    EXPECT_TRUE(page->themed);
    EXPECT_NE(page->bytes().find(R"(<html class="profile-theme-rose" lang="tr">)"),
              std::string::npos);
  }
  const auto icon = find_page_file("/favicon.png", rose);
  ASSERT_TRUE(icon);
  EXPECT_FALSE(icon->themed);
  EXPECT_EQ(icon->bytes(), find_asset("/favicon.png")->bytes());
  // A default-constructed source means no theme at all.
  const auto unthemed = find_page_file("/", ThemeSource{});
  ASSERT_TRUE(unthemed);
  EXPECT_FALSE(unthemed->themed);
  EXPECT_EQ(unthemed->bytes(), find_asset("/")->bytes());
  EXPECT_FALSE(find_page_file("/missing.js", rose));
}

TEST(StartPageTest, TakesOnlyAPlainKeyIntoThePage) {
  const std::string page = R"(<!doctype html><html lang="tr"><body></body></html>)";
  EXPECT_EQ(
      with_theme_class(page, "graphite"),
      R"(<!doctype html><html class="profile-theme-graphite" lang="tr"><body></body></html>)");
  // The key lands inside a quoted attribute: the one with onload would close the quote and add an
  // attribute of its own. A refused key leaves the page as it was.
  for (const char* key : {"", "Rose", "rose\" onload=\"x", "a b", "rose-2"}) {
    SCOPED_TRACE(key);
    EXPECT_EQ(with_theme_class(page, key), page);
  }
  EXPECT_EQ(with_theme_class("no root here", "rose"), "no root here");
}

}  // namespace
}  // namespace kalvento::platform
