#include "core/import/variant_upsert.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace kalvento::core::import {
namespace {

TEST(VariantRow, StoresTheLirasWrittenFormsAsTryAndOtherCurrenciesAsRead) {
  const struct {
    std::optional<std::string> feed;
    const char* stored;
  } cases[] = {
      {"TL", "TRY"}, {" tl ", "TRY"}, {"TRL", "TRY"}, {"YTL", "TRY"},
      {"₺", "TRY"},  {"try", "TRY"},  {"USD", "USD"}, {std::nullopt, "TRY"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.feed.value_or("(yok)"));
    NormalizedRecord record{{"sku", "S1"}};
    if (c.feed) record["currency"] = *c.feed;
    EXPECT_EQ(variant_row(record).price_stock.currency, c.stored);
  }
}

}  // namespace
}  // namespace kalvento::core::import
