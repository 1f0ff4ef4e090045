/*
 * Checks that status and currency are trimmed, that a missing status and a blank currency get
 * their defaults, and that other values, even in the wrong letter case, are refused with a fixed
 * message.
 */
#include "core/products/product_text_rules.h"

#include <gtest/gtest.h>

#include "platform/user_error.h"

namespace kalvento::core::products {
namespace {

TEST(ProductTextRules, StatusAndCurrencyTakeOnlyTheirValues) {
  EXPECT_EQ(validate_status(std::nullopt), "active");
  EXPECT_EQ(validate_status(" passive "), "passive");
  EXPECT_EQ(validate_currency("   "), "TRY");
  EXPECT_EQ(validate_currency(" EUR"), "EUR");
  for (const char* wrong : {"Active", "PASSIVE", "deleted"}) {
    try {
      // Getting past this call means nothing was thrown; the catch checks the message too.
      validate_status(std::string(wrong));
      ADD_FAILURE() << wrong;
    } catch (const UserError& error) {
      EXPECT_STREQ(error.what(), "Varyant durumu active veya passive olmalı.");
    }
  }
  for (const char* wrong : {"try", "GBP", "TL"}) {
    try {
      validate_currency(std::string(wrong));
      ADD_FAILURE() << wrong;
    } catch (const UserError& error) {
      EXPECT_STREQ(error.what(), "Para birimi TRY, USD veya EUR olmalı.");
    }
  }
}

}  // namespace
}  // namespace kalvento::core::products
