/*
 * Checks how stored JSON texts become marketplace settings and credentials. Both readers take an
 * optional text, pick out the keys they know and skip the rest, and raise a user-facing error with
 * a fixed prefix when the text is malformed. They differ in the detail: settings errors describe
 * the fault and its position, whereas credential errors must not repeat any of the text, because
 * it may hold secrets.
 */
#include "core/marketplaces/marketplace_settings.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "support/user_error_text.h"

namespace kalvento::core::marketplaces {
namespace {

using kalvento::testing::user_error_text;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

constexpr const char* kSettingsError = "Pazaryeri HTTP ayarlari gecersiz: ";
constexpr const char* kCredentialsError = "Pazaryeri credential JSON gecersiz: ";

TEST(MarketplaceSettingsTest, BlankTextsGiveNoSettingsAndOtherKeysAreSkipped) {
  // A missing text and a blank one both mean that nothing is configured. That is distinct from
  // "{}" below, which gives a settings object whose fields are unset.
  for (const std::optional<std::string>& text :
       {std::optional<std::string>(), std::optional<std::string>(""),
        std::optional<std::string>("   ")}) {
    EXPECT_FALSE(parse_settings(text).has_value());
  }
  const auto empty = parse_settings(std::string("{}"));
  ASSERT_TRUE(empty.has_value());
  EXPECT_FALSE(empty->auth_type.has_value());

  // A null for a known key counts as unset, and a number or nested object under an unknown key
  // causes no type error.
  const auto settings = parse_settings(std::string(
      R"( {"supplier_id":"12345","default_vat_rate":20,"seller_id":"","order_mode":null,
          "price_stock_response_message_path":"data.msg","extra":{"deep":[1,2]}} )"));
  ASSERT_TRUE(settings.has_value());
  EXPECT_EQ(settings->supplier_id, "12345");
  EXPECT_FALSE(settings->order_mode.has_value());
  EXPECT_EQ(settings->price_stock_response_message_path, "data.msg");
}

// Any other spelling, as well as a missing mode, counts as not live, so a typo cannot switch on
// real operations.
TEST(MarketplaceSettingsTest, OnlyTheExactWordLiveMakesAnOperationLive) {
  EXPECT_TRUE(is_live(std::string("live")));
  for (const char* mode : {"Live", " live", "live ", "stub", ""}) {
    EXPECT_FALSE(is_live(std::string(mode))) << mode;
  }
  EXPECT_FALSE(is_live(std::nullopt));
}

TEST(MarketplaceSettingsTest, TextsThatAreNoSettingsObjectAreRefused) {
  // Every fault names its line and column, the reader's own syntax errors and those found beside
  // it alike.
  const struct {
    // In the text with trailing characters, the parser takes "tr" for the start of true and stops
    // at the "a", which is column 20. In the unfinished text, the fault lies one past its 12
    // characters, at column 13.
    const char* text;
    // Positions point to the last character read. The number 12345 fills columns 16 to 20 and is
    // reported at 20, and the repeated key ends at 33. An object or array is reported at its
    // opening bracket, since its contents have not been read yet.
    const char* detail;
  } cases[] = {
      {"null", "invalid type: null, expected an object at line 1, column 4"},
      {"[1]", "invalid type: array, expected an object at line 1, column 1"},
      {R"({"supplier_id":12345})",
       "invalid type: number for field `supplier_id`, expected a string at line 1, column 20"},
      {"{\n  \"base_url\": \"x\",\n  \"auth_type\": {\"a\": 1}\n}",
       "invalid type: object for field `auth_type`, expected a string at line 3, column 16"},
      {R"({"order_mode":"live","order_mode":"stub"})",
       "duplicate field `order_mode` at line 1, column 33"},
      {R"({"base_url":"x"} trailing)",
       "parse error at line 1, column 20: syntax error while parsing value"},
      {R"({"base_url":)", "parse error at line 1, column 13"},
  };
  for (const auto& c : cases) {
    EXPECT_THAT(user_error_text([&] { parse_settings(std::string(c.text)); }),
                AllOf(StartsWith(kSettingsError), HasSubstr(c.detail)))
        << c.text;
  }
  // Only known keys are checked for repeats and types, as with any other key that is skipped.
  EXPECT_TRUE(parse_settings(std::string(R"({"x":1,"x":[2]})")).has_value());
}

TEST(MarketplaceSettingsTest, CredentialsReadLikeSettingsAndTheirErrorsNeverQuoteTheText) {
  // Unlike settings, absent credentials are not an empty optional: the caller gets a record with
  // nothing set and can read its fields directly.
  EXPECT_FALSE(parse_credentials(std::nullopt).api_key.has_value());
  EXPECT_FALSE(parse_credentials(std::string(" ")).api_key.has_value());
  const auto with_null_token =
      parse_credentials(std::string(R"({"api_key":null,"api_secret":null,"token":null})"));
  EXPECT_FALSE(with_null_token.api_key || with_null_token.api_secret || with_null_token.token);
  const auto credentials =
      parse_credentials(std::string(R"({"api_key":"k","api_secret":"s","token":"t","x":1})"));
  EXPECT_EQ(credentials.api_key, "k");
  EXPECT_EQ(credentials.api_secret, "s");
  EXPECT_EQ(credentials.token, "t");

  // The marker stands in different places: as a repeated value, cut off, after the object,
  // unquoted, beside a control character and as the entire text. The JSON library's own syntax
  // messages quote the last token read, so passing them on would reveal a key.
  const char* broken[] = {
      R"({"api_key":5})",
      R"({"api_key":"SECRET-MARKER","api_key":"SECRET-MARKER"})",
      R"({"api_key":"SECRET-MARKER)",
      R"({"api_key":"SECRET-MARKER"} SECRET-MARKER)",
      R"({"api_key":SECRET-MARKER})",
      "{\"api_key\":\"SECRET-MARKER\x01\"}",
      "SECRET-MARKER",
  };
  for (const char* text : broken) {
    const std::string error = user_error_text([&] { parse_credentials(std::string(text)); });
    EXPECT_THAT(error, StartsWith(kCredentialsError)) << text;
    // The two halves are searched for separately, so that an error quoting just part of the marker
    // fails as well.
    EXPECT_THAT(error, Not(HasSubstr("SECRET"))) << text;
    EXPECT_THAT(error, Not(HasSubstr("MARKER"))) << text;
  }
}

}  // namespace
}  // namespace kalvento::core::marketplaces
