/*
 * Looks up front-end files built into the program and hands out their bytes. A table made from the
 * compressed array on first use holds one asset per file, and lookups walk it by URL path. An
 * asset gives either its stored Brotli bytes or the plain ones, which it unpacks once behind a
 * once-flag. The pointers and views handed out refer to that table or the embedded data, so
 * callers need not free them.
 */
#include "platform/embedded_assets.h"

#include <brotli/decode.h>

#include <array>
#include <deque>
#include <mutex>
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
  // All the input is offered at once, so a decoder asking for more means the data is cut short;
  // that ends the loop and throws below like any other error.
  while (result == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT) {
    std::uint8_t* next_out = buffer.data();
    std::size_t available_out = buffer.size();
    result = BrotliDecoderDecompressStream(state, &available_in, &next_in, &available_out,
                                           &next_out, nullptr);
    // Only what this step wrote is kept: with 42000 bytes of the 65536 still free, 23536 are
    // appended.
    out.append(reinterpret_cast<const char*>(buffer.data()), buffer.size() - available_out);
  }
  BrotliDecoderDestroyInstance(state);
  if (result != BROTLI_DECODER_RESULT_SUCCESS) {
    throw std::runtime_error(std::string("embedded asset is damaged: ") + asset.path);
  }
  return out;
}

// The lengths are compared first: for a text shorter than the suffix the subtraction would wrap
// round and substr would throw.
bool ends_with(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// Assets can be neither copied nor moved, so a deque builds each in place and never relocates it,
// which keeps pointers from find_asset() valid.
const std::deque<EmbeddedAsset>& all_assets() {
  static const std::deque<EmbeddedAsset> assets = [] {
    std::deque<EmbeddedAsset> made;
    for (std::size_t i = 0; i < kCompressedAssetCount; ++i) made.emplace_back(kCompressedAssets[i]);
    return made;
  }();
  return assets;
}

}  // namespace

// Held through a pointer, so that the const bytes() can still fill it in.
struct EmbeddedAsset::Decompressed {
  std::once_flag once;
  std::string bytes;
};

EmbeddedAsset::EmbeddedAsset(const CompressedAsset& stored)
    : stored_(stored),
      mime_type_(mime_type_for(stored.path)),
      decompressed_(std::make_unique<Decompressed>()) {}

EmbeddedAsset::~EmbeddedAsset() = default;

std::string_view EmbeddedAsset::compressed() const {
  return {reinterpret_cast<const char*>(stored_.data), stored_.size};
}

std::string_view EmbeddedAsset::bytes() const {
  // Threads asking at the same time wait for the one that decompresses. If that throws, the flag
  // stays unset and the next call tries again.
  std::call_once(decompressed_->once, [this] { decompressed_->bytes = decompress(stored_); });
  return decompressed_->bytes;
}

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
  // Suffixes match case-sensitively, so "/a.PNG" gets the fallback type.
  for (const auto& [suffix, type] : kTypes) {
    if (ends_with(path, suffix)) return std::string(type);
  }
  return "application/octet-stream";
}

const EmbeddedAsset* find_asset(std::string_view path) {
  if (path == "/" || path.empty()) path = "/index.html";
  for (const EmbeddedAsset& asset : all_assets()) {
    if (asset.path() == path) return &asset;
  }
  return nullptr;
}

std::vector<std::string_view> asset_paths() {
  std::vector<std::string_view> paths;
  for (const EmbeddedAsset& asset : all_assets()) paths.push_back(asset.path());
  return paths;
}

}  // namespace kalvento::platform
