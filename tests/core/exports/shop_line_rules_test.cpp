/*
 * Checks three functions that turn product and variant values into the text fields of an export
 * line.
 */
#include "core/exports/shop_line_rules.h"

#include <gtest/gtest.h>

namespace kalvento::core::exports {
namespace {

using Text = std::optional<std::string>;

// Codes are tried in the order sku, variant, product, group. A blank one falls through to the
// next, and the no-break space U+00A0 counts as blank, so the last case ends at product id 77.
TEST(ShopLineRulesTest, IdentifierIsTheFirstNonBlankCodeTrimmedElseTheProductId) {
  const struct {
    Text sku, variant_code, product_code, group_code;
    const char* expected;
  } cases[] = {
      {" SKU-1 ", "V", "P", "G", "SKU-1"},
      {"  ", " V-2 ", "P", "G", "V-2"},
      {std::nullopt, "\t", "P-1", "G", "P-1"},
      {"", std::nullopt, std::nullopt, "G-1", "G-1"},
      {std::nullopt, std::nullopt, " ", "\u00a0", "77"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(shop_identifier(c.sku, c.variant_code, c.product_code, c.group_code, 77), c.expected);
  }
}

// A variant without a status doesn't hold the product back, and case matters: "Active" gives "0".
TEST(ShopLineRulesTest, PublishedOnlyWhenProductAndVariantAreExactlyActive) {
  const struct {
    const char* product;
    Text variant;
    const char* expected;
  } cases[] = {
      {"active", "active", "1"},  {"active", std::nullopt, "1"}, {"passive", "active", "0"},
      {"active", "passive", "0"}, {"Active", "active", "0"},     {"active", "", "0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.product << "/" << c.variant.value_or("(none)"));
    EXPECT_EQ(published_flag(c.product, c.variant), c.expected);
  }
}

// The fallback depends on whether the first price is set, not on its value, so 0.0 wins over
// 100.0.
TEST(ShopLineRulesTest, PresentCalculatedPriceWinsEvenAtZero) {
  EXPECT_EQ(shop_price(0.0, 100.0), "0");
  EXPECT_EQ(shop_price(std::nullopt, 99.9), "99.9");
  EXPECT_EQ(shop_price(std::nullopt, std::nullopt), "");
}

}  // namespace
}  // namespace kalvento::core::exports
