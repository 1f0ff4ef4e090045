#include "core/import/utf8_cleaner.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace kalvento::core::import {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

bool is_continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The length of the sequence a lead byte starts and the range its second byte must lie in;
// length 0 for a byte that starts no sequence.
struct Lead {
  std::size_t length;
  unsigned char low;
  unsigned char high;
};

Lead lead_of(unsigned char byte) {
  if (byte >= 0xC2 && byte <= 0xDF) return {2, 0x80, 0xBF};
  if (byte == 0xE0) return {3, 0xA0, 0xBF};
  if (byte == 0xED) return {3, 0x80, 0x9F};
  if (byte >= 0xE1 && byte <= 0xEF) return {3, 0x80, 0xBF};
  if (byte == 0xF0) return {4, 0x90, 0xBF};
  if (byte >= 0xF1 && byte <= 0xF3) return {4, 0x80, 0xBF};
  if (byte == 0xF4) return {4, 0x80, 0x8F};
  return {0, 0, 0};
}

bool is_refused_control(unsigned char byte) {
  return byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r';
}

// Whether eight bytes are all printable ASCII, none of them a control or part of a sequence.
bool plain_ascii_word(const unsigned char* bytes) {
  std::uint64_t word;
  std::memcpy(&word, bytes, sizeof(word));
  constexpr std::uint64_t kOnes = 0x0101010101010101ull;
  constexpr std::uint64_t kHighBits = 0x8080808080808080ull;
  const std::uint64_t below_space = (word - kOnes * 0x20) & ~word & kHighBits;
  return ((word & kHighBits) | below_space) == 0;
}

}  // namespace

std::string_view Utf8Cleaner::clean(std::string_view piece, bool last) {
  std::string_view data = piece;
  if (!held_.empty()) {
    joined_.assign(held_);
    joined_.append(piece);
    held_.clear();
    data = joined_;
  }
  cleaned_.clear();
  const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
  const std::size_t size = data.size();
  std::size_t copied = 0;  // bytes of `data` already accounted for in `cleaned_`
  auto replace = [&](std::size_t from, std::size_t to) {
    cleaned_.append(data.substr(copied, from - copied));
    cleaned_.append(kReplacement);
    copied = to;
  };

  std::size_t at = 0;
  while (at < size) {
    if (at + 8 <= size && plain_ascii_word(bytes + at)) {
      at += 8;
      continue;
    }
    const unsigned char byte = bytes[at];
    if (byte < 0x80) {
      if (is_refused_control(byte)) replace(at, at + 1);
      ++at;
      continue;
    }
    const Lead lead = lead_of(byte);
    if (lead.length == 0) {
      replace(at, at + 1);
      ++at;
      continue;
    }
    std::size_t valid = 1;  // how many bytes of the sequence are right so far
    while (valid < lead.length && at + valid < size) {
      const unsigned char next = bytes[at + valid];
      const bool fits = valid == 1 ? next >= lead.low && next <= lead.high : is_continuation(next);
      if (!fits) break;
      ++valid;
    }
    if (valid < lead.length && at + valid == size && !last) {
      held_.assign(data.substr(at));
      break;
    }
    if (valid < lead.length) {
      replace(at, at + valid);
      at += valid;
      continue;
    }
    const bool non_character =
        byte == 0xEF && bytes[at + 1] == 0xBF && (bytes[at + 2] == 0xBE || bytes[at + 2] == 0xBF);
    if (non_character) replace(at, at + 3);
    at += lead.length;
  }
  const std::size_t end = size - held_.size();
  if (copied == 0 && cleaned_.empty()) return data.substr(0, end);
  cleaned_.append(data.substr(copied, end - copied));
  return cleaned_;
}

}  // namespace kalvento::core::import
