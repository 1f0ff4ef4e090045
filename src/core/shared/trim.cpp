/*
 * Trims UTF-8 text and splits it into words at Unicode white space. trimmed_non_empty builds on
 * trim_whitespace and turns an empty result into none, which required_trimmed in turn makes an
 * error. trim_whitespace and split_whitespace return views into the caller's text, which must
 * outlive them; the other two return copies of their own.
 */
#include "core/shared/trim.h"

#include <fmt/format.h>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include "platform/user_error.h"

namespace kalvento::core::shared {
namespace {

// Unicode's white space among the ASCII characters, told without the library: most texts are
// ASCII, and dictionaries of 200,000 entries are split into words.
bool is_ascii_white_space(uint8_t byte) { return byte == ' ' || (byte >= '\t' && byte <= '\r'); }

}  // namespace

std::string_view trim_whitespace(std::string_view text) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  const auto length = static_cast<int32_t>(text.size());

  int32_t begin = 0;
  while (begin < length) {
    int32_t next = begin;
    UChar32 c;
    U8_NEXT(bytes, next, length, c);
    // ICU gives a negative character for an invalid sequence; the cut stops there, so broken bytes
    // are kept.
    if (c < 0 || !u_isUWhiteSpace(c)) break;
    begin = next;
  }
  int32_t end = length;
  while (end > begin) {
    int32_t previous = end;
    UChar32 c;
    // Reading backwards is bounded by `begin`, so it never goes into what the first loop cut. For
    // a text of white space alone `begin` already equals `end`, and the result is empty.
    U8_PREV(bytes, begin, previous, c);
    if (c < 0 || !u_isUWhiteSpace(c)) break;
    end = previous;
  }
  return text.substr(begin, end - begin);
}

std::optional<std::string> trimmed_non_empty(std::optional<std::string_view> text) {
  if (!text) return std::nullopt;
  const std::string_view trimmed = trim_whitespace(*text);
  if (trimmed.empty()) return std::nullopt;
  return std::string(trimmed);
}

std::string required_trimmed(std::optional<std::string_view> text, std::string_view label) {
  std::optional<std::string> trimmed = trimmed_non_empty(text);
  // The message has always been written without the Turkish letter in "boş".
  if (!trimmed) throw UserError(fmt::format("{} bos olamaz.", label));
  return std::move(*trimmed);
}

std::vector<std::string_view> split_whitespace(std::string_view text) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  const auto length = static_cast<int32_t>(text.size());
  std::vector<std::string_view> words;
  // Where the open word starts, or -1 between words. In "a  b" the word "a" opens at 0 and is
  // stored at the first blank, the second blank stores nothing, and "b" opens at 3.
  int32_t word_start = -1;
  int32_t at = 0;
  while (at < length) {
    const int32_t here = at;
    bool white_space = false;
    // A byte below 0x80 is a whole character in UTF-8, so it needs no decoding.
    if (bytes[at] < 0x80) {
      white_space = is_ascii_white_space(bytes[at++]);
    } else {
      UChar32 c;
      U8_NEXT(bytes, at, length, c);
      white_space = c >= 0 && u_isUWhiteSpace(c);
    }
    if (white_space) {
      if (word_start >= 0) words.push_back(text.substr(word_start, here - word_start));
      word_start = -1;
    } else if (word_start < 0) {
      word_start = here;
    }
  }
  // A word that runs to the end of the text has no white space after it to close it.
  if (word_start >= 0) words.push_back(text.substr(word_start));
  return words;
}

}  // namespace kalvento::core::shared
