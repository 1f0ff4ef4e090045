#pragma once

#include <filesystem>
#include <memory>
#include <string_view>

#include "core/import/feed_stream.h"

namespace kalvento::core::import {

// The file a downloaded feed is spooled into, owned by this object alone: whatever happens, it is
// gone when the object is.
class TempFeedFile {
 public:
  // Creates a new "dorvale-import-XXXXXX.xml" in `folder`, readable and writable by the user only
  // and never one that existed; the folder is created (owner only) when missing.
  static TempFeedFile create(const std::filesystem::path& folder);

  TempFeedFile(TempFeedFile&& other) noexcept;
  TempFeedFile& operator=(TempFeedFile&&) = delete;
  ~TempFeedFile();

  // Appends to the file; a failed write throws std::system_error with the system's text.
  void append(std::string_view bytes);

  // The written bytes from their start, as a stream that outlives the file's name: the name is
  // removed at once, so nothing stays behind whatever the reader does. `beginning_only` as for
  // FileFeedStream.
  std::unique_ptr<FeedStream> into_stream(bool beginning_only) &&;

  const std::filesystem::path& path() const { return path_; }

 private:
  TempFeedFile(int fd, std::filesystem::path path) : fd_(fd), path_(std::move(path)) {}

  int fd_ = -1;
  std::filesystem::path path_;
};

}  // namespace kalvento::core::import
