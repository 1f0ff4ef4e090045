#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

namespace kalvento::core::import {

// A feed's bytes, read front to back once, optionally only up to a cap.
class FeedStream {
 public:
  virtual ~FeedStream() = default;

  // Fills the front of `buffer` with the next bytes and answers how many; 0 at the end of the
  // feed or at the cap. A failing read throws std::system_error with the system's text.
  virtual std::size_t read(std::span<char> buffer) = 0;

  // Whether the stream stopped at its cap while the feed went on.
  virtual bool cut() const = 0;

  // A stream of the same feed from its beginning, with the same cap; this one reads on from where
  // it is.
  virtual std::unique_ptr<FeedStream> from_start() const = 0;
};

// A feed held in memory (a sample); `cut` says whether the sample is only the feed's beginning.
class MemoryFeedStream : public FeedStream {
 public:
  MemoryFeedStream(std::string_view bytes, bool cut) : bytes_(bytes), rest_(bytes), cut_(cut) {}

  std::size_t read(std::span<char> buffer) override;
  bool cut() const override { return cut_ && rest_.empty(); }
  std::unique_ptr<FeedStream> from_start() const override;

 private:
  std::string_view bytes_;
  std::string_view rest_;
  bool cut_;
};

// An open file read through its descriptor, which the stream owns and closes; at most `cap` bytes
// of it when a cap is given. `beginning_only` says that the file holds only the beginning of a
// feed (a download stopped at its cap), so that its end counts as a cut. It reads at offsets of
// its own, so that a stream from the start can share the file (also one already unlinked).
class FileFeedStream : public FeedStream {
 public:
  FileFeedStream(int fd, std::optional<std::uint64_t> cap, bool beginning_only = false);
  ~FileFeedStream() override;
  FileFeedStream(const FileFeedStream&) = delete;
  FileFeedStream& operator=(const FileFeedStream&) = delete;

  std::size_t read(std::span<char> buffer) override;
  bool cut() const override { return cut_ || (beginning_only_ && at_end_); }
  std::unique_ptr<FeedStream> from_start() const override;

 private:
  int fd_;
  std::optional<std::uint64_t> cap_;
  bool beginning_only_;
  bool at_end_ = false;
  std::uint64_t consumed_ = 0;
  bool cut_ = false;
};

}  // namespace kalvento::core::import
