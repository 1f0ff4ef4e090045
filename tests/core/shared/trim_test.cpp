#include "core/shared/trim.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace kalvento::core::shared {
namespace {

TEST(TrimWhitespace, RemovesUnicodeWhiteSpaceAtBothEndsOnly) {
  const struct {
    std::string_view input;
    std::string_view expected;
  } cases[] = {
      {"", ""},
      {" \t\r\n\v\f", ""},
      {"  key  ", "key"},
      {"in  side\tstays", "in  side\tstays"},
      {"\u00a0\u3000\u2003key\u2028\u0085", "key"},  // NBSP, ideographic, em space, separators
      {"\u200bkey\u200b", "\u200bkey\u200b"},        // zero-width space is not white space
      {" şifre ", "şifre"},
      {" \xff\xfe ", "\xff\xfe"},  // bytes that are not UTF-8 are kept as text
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(std::string(c.input)));
    EXPECT_EQ(trim_whitespace(c.input), c.expected);
  }
}

TEST(SplitWhitespace, AnswersTheWordsBetweenAnyWhiteSpace) {
  EXPECT_THAT(split_whitespace(" a\u00a0bç \t\u3000c\xff "),
              ::testing::ElementsAre("a", "bç", "c\xff"));
  EXPECT_THAT(split_whitespace(" \n "), ::testing::IsEmpty());
}

}  // namespace
}  // namespace kalvento::core::shared
