/*
 * Hands out a feed's bytes front to back, from memory or from an open file, until a read answers
 * 0. Each stream keeps its own position, so one made by from_start does not disturb the first.
 */
#include "core/import/feed_stream.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

namespace kalvento::core::import {

std::size_t MemoryFeedStream::read(std::span<char> buffer) {
  const std::size_t count = std::min(buffer.size(), rest_.size());
  std::memcpy(buffer.data(), rest_.data(), count);
  rest_.remove_prefix(count);
  return count;
}

std::unique_ptr<FeedStream> MemoryFeedStream::from_start() const {
  // Both streams view the same bytes, which must outlive them.
  return std::make_unique<MemoryFeedStream>(bytes_, cut_);
}

FileFeedStream::FileFeedStream(int fd, std::optional<std::uint64_t> cap, bool beginning_only)
    : fd_(fd), cap_(cap), beginning_only_(beginning_only) {}

FileFeedStream::~FileFeedStream() { ::close(fd_); }

std::size_t FileFeedStream::read(std::span<char> buffer) {
  std::size_t wanted = buffer.size();
  if (cap_) {
    if (consumed_ == *cap_) {
      // One byte more tells a feed that ends exactly at the cap from one that goes on.
      char probe;
      ssize_t more;
      do {
        more = ::pread(fd_, &probe, 1, static_cast<off_t>(consumed_));
      } while (more < 0 && errno == EINTR);
      // Known only once a read has met the cap, so a caller must read until 0 before asking cut.
      cut_ = more > 0;
      return 0;
    }
    // With a cap of 10 and 8 bytes consumed at most 2 are wanted, so consumed_ cannot step over
    // the cap and miss the equality test above.
    wanted = static_cast<std::size_t>(std::min<std::uint64_t>(wanted, *cap_ - consumed_));
  }
  ssize_t count;
  do {
    count = ::pread(fd_, buffer.data(), wanted, static_cast<off_t>(consumed_));
  } while (count < 0 && errno == EINTR);
  if (count < 0) throw std::system_error(errno, std::system_category());
  at_end_ = count == 0;
  consumed_ += static_cast<std::uint64_t>(count);
  return static_cast<std::size_t>(count);
}

std::unique_ptr<FeedStream> FileFeedStream::from_start() const {
  // The duplicate gives each stream a descriptor of its own to close.
  const int fd = ::dup(fd_);
  if (fd < 0) throw std::system_error(errno, std::system_category());
  return std::make_unique<FileFeedStream>(fd, cap_, beginning_only_);
}

}  // namespace kalvento::core::import
