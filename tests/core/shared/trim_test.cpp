/*
 * Checks the helpers that strip or split text at Unicode white space. They differ in what they
 * make of blank input: trim_whitespace gives an empty text, trimmed_non_empty gives none,
 * required_trimmed throws a UserError, and split_whitespace gives an empty list. Bytes that are
 * not valid UTF-8 count as ordinary text and must come through unchanged.
 */
#include "core/shared/trim.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/user_error.h"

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
    // PrintToString escapes control characters and stray bytes, so a failing row can be read in
    // the log.
    SCOPED_TRACE(::testing::PrintToString(std::string(c.input)));
    EXPECT_EQ(trim_whitespace(c.input), c.expected);
  }
}

// A missing text, an empty one and one made only of white space all end as none, so a caller has
// one case to handle.
TEST(TrimmedNonEmpty, DropsUnicodeBlanksAndAnswersNoneForNothingLeft) {
  const struct {
    std::optional<std::string> given, expected;
  } cases[] = {
      {std::nullopt, std::nullopt},    {"", std::nullopt}, {" \t\n\u00a0\u3000", std::nullopt},
      {"  Kırmızı \u00a0", "Kırmızı"}, {"a b", "a b"},
  };
  for (const auto& c : cases) EXPECT_EQ(trimmed_non_empty(c.given), c.expected);
}

TEST(RequiredTrimmed, AnswersTheTrimmedTextOrTheLabelledRefusal) {
  // The two spaces between the words stay; only the ends are trimmed.
  EXPECT_EQ(required_trimmed("\u00a0 Çanta  Kılıf \t", "Marka adı"), "Çanta  Kılıf");
  EXPECT_EQ(required_trimmed(std::optional<std::string>(" 123 "), "supplier_id"), "123");
  // The label opens the message exactly as given, so the refusal names the field that was left
  // blank.
  const struct {
    std::optional<std::string_view> text;
    std::string_view label;
    std::string_view message;
  } refusals[] = {
      {std::nullopt, "base_url", "base_url bos olamaz."},
      {"", "Marka adı", "Marka adı bos olamaz."},
      {" \t\u00a0", "Kategori adı", "Kategori adı bos olamaz."},
      {"\u2028\u3000", "Seçenek adı", "Seçenek adı bos olamaz."},
      {"\n", "Seçenek değeri", "Seçenek değeri bos olamaz."},
  };
  for (const auto& r : refusals) {
    try {
      required_trimmed(r.text, r.label);
      // Reached only when nothing was thrown; without it a blank text that is accepted would pass
      // the test.
      ADD_FAILURE() << r.label << " accepted";
    } catch (const UserError& error) {
      EXPECT_EQ(error.what(), r.message);
    }
  }
}

TEST(SplitWhitespace, AnswersTheWordsBetweenAnyWhiteSpace) {
  // The no-break space and the ideographic space separate words too, a run of spaces gives no
  // empty word, and the stray byte stays attached to its word.
  EXPECT_THAT(split_whitespace(" a\u00a0bç \t\u3000c\xff "),
              ::testing::ElementsAre("a", "bç", "c\xff"));
  EXPECT_THAT(split_whitespace(" \n "), ::testing::IsEmpty());
  // Of the ASCII controls, only tab to carriage return are white space.
  EXPECT_THAT(split_whitespace("a\034b\013c\010d\re"),
              ::testing::ElementsAre("a\034b", "c\010d", "e"));
}

}  // namespace
}  // namespace kalvento::core::shared
