#pragma once

#include <cstddef>
#include <memory>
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

// One embedded front-end file. The faces serve the same few files again and again, so each is
// decompressed the first time it is asked for and kept for the life of the process.
class EmbeddedAsset {
 public:
  explicit EmbeddedAsset(const CompressedAsset& stored);
  ~EmbeddedAsset();
  EmbeddedAsset(const EmbeddedAsset&) = delete;
  EmbeddedAsset& operator=(const EmbeddedAsset&) = delete;

  std::string_view path() const { return stored_.path; }
  const std::string& mime_type() const { return mime_type_; }
  // The file as stored, Brotli-compressed.
  std::string_view compressed() const;
  // The file itself; throws when the stored bytes are damaged.
  std::string_view bytes() const;

 private:
  struct Decompressed;

  const CompressedAsset& stored_;
  std::string mime_type_;
  std::unique_ptr<Decompressed> decompressed_;
};

// The embedded file at a URL path ("/" means "/index.html"), or null when there is none.
const EmbeddedAsset* find_asset(std::string_view path);

// Every embedded path, for tests and the start-up check.
std::vector<std::string_view> asset_paths();

std::string mime_type_for(std::string_view path);

}  // namespace kalvento::platform
