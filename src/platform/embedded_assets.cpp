#include "platform/embedded_assets.h"

#include <brotli/decode.h>

#include <array>
#include <stdexcept>

namespace kalvento::platform {
namespace {

std::string decompress(const CompressedAsset& asset) {
  BrotliDecoderState* state = BrotliDecoderCreateInstance(nullptr, nullptr, nullptr);
  if (state == nullptr) throw std::runtime_error("brotli decoder could not be created");
  std::string out;
  std::array<std::uint8_t, 64 * 1024> buffer{};
  const std::uint8_t* next_in = asset.data;
  std::size_t available_in = asset.size;
  BrotliDecoderResult result = BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT;
  while (result == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT) {
    std::uint8_t* next_out = buffer.data();
    std::size_t available_out = buffer.size();
    result = BrotliDecoderDecompressStream(state, &available_in, &next_in, &available_out,
                                           &next_out, nullptr);
    out.append(reinterpret_cast<const char*>(buffer.data()), buffer.size() - available_out);
  }
  BrotliDecoderDestroyInstance(state);
  if (result != BROTLI_DECODER_RESULT_SUCCESS) {
    throw std::runtime_error(std::string("embedded asset is damaged: ") + asset.path);
  }
  return out;
}

bool ends_with(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

}  // namespace

std::string mime_type_for(std::string_view path) {
  static const std::pair<std::string_view, std::string_view> kTypes[] = {
      {".html", "text/html; charset=utf-8"},
      {".js", "text/javascript; charset=utf-8"},
      {".css", "text/css; charset=utf-8"},
      {".png", "image/png"},
      {".svg", "image/svg+xml"},
      {".json", "application/json"},
      {".woff2", "font/woff2"},
      {".ico", "image/x-icon"},
  };
  for (const auto& [suffix, type] : kTypes) {
    if (ends_with(path, suffix)) return std::string(type);
  }
  return "application/octet-stream";
}

std::optional<Asset> load_asset(std::string_view path) {
  if (path == "/" || path.empty()) path = "/index.html";
  for (std::size_t i = 0; i < kCompressedAssetCount; ++i) {
    if (path == kCompressedAssets[i].path) {
      return Asset{mime_type_for(path), decompress(kCompressedAssets[i])};
    }
  }
  return std::nullopt;
}

std::vector<std::string_view> asset_paths() {
  std::vector<std::string_view> paths;
  for (std::size_t i = 0; i < kCompressedAssetCount; ++i)
    paths.emplace_back(kCompressedAssets[i].path);
  return paths;
}

}  // namespace kalvento::platform
