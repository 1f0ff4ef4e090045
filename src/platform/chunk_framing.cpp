/*
 * Checks chunked framing with a state machine that holds no body data. Lines go through step() one
 * byte at a time, while chunk data is skipped in whole runs, so state and remaining size carry
 * over between calls however the body is split.
 */
#include "platform/chunk_framing.h"

#include <algorithm>
#include <limits>

namespace kalvento::platform {
namespace {

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

bool ChunkFraming::take(std::string_view bytes) {
  for (std::size_t at = 0; at < bytes.size() && state_ != State::Done;) {
    if (state_ == State::Broken) return false;
    if (state_ == State::Data) {
      const std::size_t count =
          static_cast<std::size_t>(std::min<std::uint64_t>(size_, bytes.size() - at));
      // Counts down to 0, which is also the value the next size line has to start from.
      size_ -= count;
      at += count;
      if (size_ == 0) state_ = State::DataCr;
      continue;
    }
    state_ = step(bytes[at++]);
  }
  return state_ != State::Broken;
}

ChunkFraming::State ChunkFraming::step(char byte) {
  switch (state_) {
    case State::Size:
      if (const int digit = hex_value(byte); digit >= 0) {
        // A size with any of its top four bits set would lose them in the shift below. Otherwise
        // "1a" gives 1, then 1 * 16 + 10 = 26.
        if (size_ > (std::numeric_limits<std::uint64_t>::max() >> 4)) return State::Broken;
        size_ = size_ << 4 | static_cast<std::uint64_t>(digit);
        size_digits_ = true;
        return State::Size;
      }
      if (!size_digits_) return State::Broken;
      if (byte == ';' || byte == ' ' || byte == '\t') return State::Extension;
      return byte == '\r' ? State::SizeEnd : State::Broken;
    case State::Extension:
      if (byte == '\n') return State::Broken;
      return byte == '\r' ? State::SizeEnd : State::Extension;
    case State::SizeEnd:
      if (byte != '\n') return State::Broken;
      size_digits_ = false;
      // Size 0 marks the last chunk, after which only the closing CR LF is accepted.
      return size_ == 0 ? State::LastCr : State::Data;
    case State::DataCr:
      return byte == '\r' ? State::DataLf : State::Broken;
    case State::DataLf:
      return byte == '\n' ? State::Size : State::Broken;
    case State::LastCr:
      return byte == '\r' ? State::LastLf : State::Broken;
    case State::LastLf:
      return byte == '\n' ? State::Done : State::Broken;
    case State::Data:
    case State::Done:
    case State::Broken:
      break;
  }
  return state_;
}

}  // namespace kalvento::platform
