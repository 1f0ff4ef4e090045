/*
 * Spools bytes into a uniquely named file and hands them back as a stream. The descriptor marks
 * ownership: at -1 it was moved or given away, and the destructor does nothing.
 */
#include "core/import/temp_feed_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <system_error>
#include <utility>

namespace kalvento::core::import {
namespace {

// Call it directly after the failed call, before anything else can overwrite errno.
[[noreturn]] void fail_with_errno() { throw std::system_error(errno, std::system_category()); }

// Creates each missing level of `folder` readable by its owner only.
void create_private_folder(const std::filesystem::path& folder) {
  std::filesystem::path level;
  for (const auto& part : folder) {
    level /= part;
    // Levels that exist already are accepted and keep their mode.
    if (::mkdir(level.c_str(), 0700) != 0 && errno != EEXIST) fail_with_errno();
  }
}

}  // namespace

TempFeedFile TempFeedFile::create(const std::filesystem::path& folder) {
  create_private_folder(folder);
  // mkostemps() writes the final name into this string; its 4 is the length of ".xml".
  std::string name = (folder / "dorvale-import-XXXXXX.xml").string();
  // Opened with O_CREAT | O_EXCL and mode 0600.
  const int fd = ::mkostemps(name.data(), 4, O_CLOEXEC);
  if (fd < 0) fail_with_errno();
  return TempFeedFile(fd, name);
}

TempFeedFile::TempFeedFile(TempFeedFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), path_(std::move(other.path_)) {
  other.path_.clear();
}

TempFeedFile::~TempFeedFile() {
  if (fd_ < 0) return;
  ::unlink(path_.c_str());
  ::close(fd_);
}

void TempFeedFile::append(std::string_view bytes) {
  while (!bytes.empty()) {
    // A write may take only part of the bytes, so the loop goes on with the rest.
    const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      fail_with_errno();
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

std::unique_ptr<FeedStream> TempFeedFile::into_stream(bool beginning_only) && {
  // A failure here throws while the object still owns the file, so the destructor removes it.
  if (::lseek(fd_, 0, SEEK_SET) < 0) fail_with_errno();
  ::unlink(path_.c_str());
  return std::make_unique<FileFeedStream>(std::exchange(fd_, -1), std::nullopt, beginning_only);
}

}  // namespace kalvento::core::import
