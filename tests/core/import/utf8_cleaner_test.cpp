/*
 * Checks that malformed UTF-8 and refused characters come out as U+FFFD, whether a text arrives
 * whole or in pieces.
 */
#include "core/import/utf8_cleaner.h"

#include <gtest/gtest.h>

#include <string>

namespace kalvento::core::import {
namespace {

constexpr const char* kFffd = "\xEF\xBF\xBD";

TEST(Utf8Cleaner, ReplacesEachMaximalInvalidSequenceOnce) {
  const struct {
    const char* name;
    std::string in;
    std::string out;
  } cases[] = {
      {"valid text passes", "Çiçek 🌷\t\r\n", "Çiçek 🌷\t\r\n"},
      {"stray continuation", "a\x80z", std::string("a") + kFffd + "z"},
      {"overlong lead", "\xC0\xAF", std::string(kFffd) + kFffd},
      {"truncated three-byte sequence", "\xE2\x82z", std::string(kFffd) + "z"},
      {"encoded surrogate", "\xED\xA0\x80", std::string(kFffd) + kFffd + kFffd},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", std::string(kFffd) + kFffd + kFffd + kFffd},
      {"refused controls", std::string("a\x01\x00\x1f", 4),
       std::string("a") + kFffd + kFffd + kFffd},
      {"non-characters", "\xEF\xBF\xBE\xEF\xBF\xBF", std::string(kFffd) + kFffd},
      {"unfinished at the very end", "ab\xC5", std::string("ab") + kFffd},
  };
  for (const auto& c : cases) {
    // A cleaner keeps unfinished bytes between calls, so each case gets a new one. Passing true
    // marks the last piece: the trailing C5 is then replaced instead of held.
    Utf8Cleaner cleaner;
    EXPECT_EQ(cleaner.clean(c.in, true), c.out) << c.name;
  }
}

TEST(Utf8Cleaner, HoldsASequenceSplitBetweenPieces) {
  // C5 waits for 9F to form ş, and the flower's four bytes F0 9F 8C B7 arrive over three calls.
  Utf8Cleaner cleaner;
  std::string out(cleaner.clean("ab\xC5", false));
  out += cleaner.clean("\x9F\xF0\x9F", false);
  out += cleaner.clean("\x8C", false);
  out += cleaner.clean("\xB7", true);
  EXPECT_EQ(out, "abş🌷");
}

}  // namespace
}  // namespace kalvento::core::import
