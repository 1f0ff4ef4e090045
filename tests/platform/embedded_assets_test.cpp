#include "platform/embedded_assets.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace kalvento::platform {
namespace {

using ::testing::ContainsRegex;

std::string read_built_file(std::string_view path) {
  std::ifstream in(std::string(KALVENTO_FRONTEND_DIST) + std::string(path), std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

TEST(EmbeddedAssets, EveryFileRoundTripsWithItsType) {
  const auto paths = asset_paths();
  ASSERT_GE(paths.size(), 5u);
  for (const auto path : paths) {
    SCOPED_TRACE(std::string(path));
    const auto asset = load_asset(path);
    ASSERT_TRUE(asset);
    EXPECT_EQ(asset->bytes, read_built_file(path));
    EXPECT_EQ(asset->mime_type, mime_type_for(path));
    EXPECT_NE(asset->mime_type, "application/octet-stream");
  }
}

TEST(EmbeddedAssets, HoldsTheStartPageAndIcons) {
  const auto index = load_asset("/");
  ASSERT_TRUE(index);
  EXPECT_EQ(index->mime_type, "text/html; charset=utf-8");
  const std::string& html = index->bytes;
  EXPECT_NE(html.find(R"(<html lang="tr">)"), std::string::npos);
  EXPECT_NE(html.find("<title>Kalvento Desktop</title>"), std::string::npos);
  EXPECT_NE(html.find(R"(href="/favicon.png")"), std::string::npos);
  EXPECT_NE(html.find(R"(<div id="root"></div>)"), std::string::npos);
  EXPECT_THAT(html, ContainsRegex(R"(<script type="module"[^>]*src="/assets/[^"]+\.js")"));
  EXPECT_THAT(html, ContainsRegex(R"(<link rel="stylesheet"[^>]*href="/assets/[^"]+\.css")"));
  ASSERT_TRUE(load_asset("/favicon.png"));
  ASSERT_TRUE(load_asset("/kalvento-icon.png"));
}

TEST(EmbeddedAssets, UnknownPathsAreNotFound) {
  for (const char* path : {"/missing.js", "/assets/", "/../index.html", "index.html"}) {
    EXPECT_FALSE(load_asset(path)) << path;
  }
}

}  // namespace
}  // namespace kalvento::platform
