#include "platform/start_page.h"

#include <gtest/gtest.h>

namespace kalvento::platform {
namespace {

TEST(StartPageTest, PutsTheThemeClassOnTheRootElementOfTheStartPageOnly) {
  const ThemeSource rose = [] { return std::string("rose"); };
  for (const char* path : {"/", "/index.html"}) {
    SCOPED_TRACE(path);
    const auto page = load_page_asset(path, rose);
    ASSERT_TRUE(page);
    EXPECT_NE(page->bytes.find(R"(<html class="profile-theme-rose" lang="tr">)"),
              std::string::npos);
  }
  EXPECT_EQ(load_page_asset("/favicon.png", rose)->bytes, load_asset("/favicon.png")->bytes);
  EXPECT_EQ(load_page_asset("/", ThemeSource{})->bytes, load_asset("/")->bytes);
  EXPECT_FALSE(load_page_asset("/missing.js", rose));
}

TEST(StartPageTest, TakesOnlyAPlainKeyIntoThePage) {
  const std::string page = R"(<!doctype html><html lang="tr"><body></body></html>)";
  EXPECT_EQ(
      with_theme_class(page, "graphite"),
      R"(<!doctype html><html class="profile-theme-graphite" lang="tr"><body></body></html>)");
  for (const char* key : {"", "Rose", "rose\" onload=\"x", "a b", "rose-2"}) {
    SCOPED_TRACE(key);
    EXPECT_EQ(with_theme_class(page, key), page);
  }
  EXPECT_EQ(with_theme_class("no root here", "rose"), "no root here");
}

}  // namespace
}  // namespace kalvento::platform
