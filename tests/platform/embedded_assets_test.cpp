/*
 * Checks the frontend files carried inside the program against the build output on disk. Paths
 * from asset_paths() are looked up with find_asset, and the bytes that come out are compared with
 * the same file under KALVENTO_FRONTEND_DIST, so that directory must still exist when the tests
 * run. The other tests pin that repeated lookups share one buffer, that "/" leads to the start
 * page, and that inexact paths find nothing.
 */
#include "platform/embedded_assets.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace kalvento::platform {
namespace {

using ::testing::ContainsRegex;

// A file that cannot be opened gives an empty string, which the caller sees as a byte mismatch.
std::string read_built_file(std::string_view path) {
  std::ifstream in(std::string(KALVENTO_FRONTEND_DIST) + std::string(path), std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

TEST(EmbeddedAssets, EveryFileRoundTripsWithItsType) {
  const auto paths = asset_paths();
  // Without a lower bound an empty list would pass the loop unchecked.
  ASSERT_GE(paths.size(), 5u);
  for (const auto path : paths) {
    SCOPED_TRACE(std::string(path));
    const EmbeddedAsset* asset = find_asset(path);
    ASSERT_NE(asset, nullptr);
    EXPECT_EQ(asset->bytes(), read_built_file(path));
    EXPECT_EQ(asset->mime_type(), mime_type_for(path));
    EXPECT_NE(asset->mime_type(), "application/octet-stream");
  }
}

// The faces serve the same files again and again: each is decompressed once and kept.
TEST(EmbeddedAssets, DecompressesEachFileOnce) {
  for (const auto path : asset_paths()) {
    SCOPED_TRACE(std::string(path));
    const std::string_view first = find_asset(path)->bytes();
    // Addresses are compared, since a second decompression would give equal bytes at another
    // place.
    EXPECT_EQ(find_asset(path)->bytes().data(), first.data());
  }
}

TEST(EmbeddedAssets, HoldsTheStartPageAndIcons) {
  const EmbeddedAsset* index = find_asset("/");
  ASSERT_NE(index, nullptr);
  EXPECT_EQ(index->mime_type(), "text/html; charset=utf-8");
  const std::string html(index->bytes());
  EXPECT_NE(html.find(R"(<html lang="tr">)"), std::string::npos);
  EXPECT_NE(html.find("<title>Kalvento Desktop</title>"), std::string::npos);
  EXPECT_NE(html.find(R"(href="/favicon.png")"), std::string::npos);
  EXPECT_NE(html.find(R"(<div id="root"></div>)"), std::string::npos);
  // The bundle's name is matched by pattern; only its directory and extension are fixed.
  EXPECT_THAT(html, ContainsRegex(R"(<script type="module"[^>]*src="/assets/[^"]+\.js")"));
  EXPECT_THAT(html, ContainsRegex(R"(<link rel="stylesheet"[^>]*href="/assets/[^"]+\.css")"));
  EXPECT_NE(find_asset("/favicon.png"), nullptr);
  EXPECT_NE(find_asset("/kalvento-icon.png"), nullptr);
}

TEST(EmbeddedAssets, UnknownPathsAreNotFound) {
  for (const char* path : {"/missing.js", "/assets/", "/../index.html", "index.html"}) {
    EXPECT_EQ(find_asset(path), nullptr) << path;
  }
}

}  // namespace
}  // namespace kalvento::platform
