#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kalvento::platform {

// One front-end file as the build embedded it: Brotli-compressed bytes under its URL path.
struct CompressedAsset {
  const char* path;
  const unsigned char* data;
  std::size_t size;
};

extern const CompressedAsset kCompressedAssets[];
extern const std::size_t kCompressedAssetCount;

struct Asset {
  std::string mime_type;
  std::string bytes;
};

// Looks up a URL path ("/" means "/index.html") and decompresses the file; nullopt when the
// path is not an embedded file.
std::optional<Asset> load_asset(std::string_view path);

// Every embedded path, for tests and the start-up check.
std::vector<std::string_view> asset_paths();

std::string mime_type_for(std::string_view path);

}  // namespace kalvento::platform
