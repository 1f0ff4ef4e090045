#include "core/shared/currency_code.h"

#include <gtest/gtest.h>

#include <string>

namespace kalvento::core::shared {
namespace {

TEST(CurrencyCode, ReadsTheLirasWrittenFormsAsTryAndLeavesOtherTextsAsTheyAre) {
  const struct {
    const char* text;
    const char* code;
  } cases[] = {
      {"TL", "TRY"},  {"tl", "TRY"},      {" Tl ", "TRY"},  {"TRL", "TRY"}, {"YTL", "TRY"},
      {"ytl", "TRY"}, {"₺", "TRY"},       {"\t₺\n", "TRY"}, {"TRY", "TRY"}, {"try", "TRY"},
      {"USD", "USD"}, {" EUR ", " EUR "}, {"TLL", "TLL"},   {"", ""},       {"TL.", "TL."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(currency_code(c.text), c.code);
  }
}

}  // namespace
}  // namespace kalvento::core::shared
