/*
 * Pins how values are picked from a marketplace's JSON answer when a field may go by several names
 * or sit at a dotted path. The readers try the names in order, pass over values they cannot use
 * and give an empty optional when none fits. The array finders raise a user error instead, whose
 * text names a path if one was given.
 */
#include "core/marketplaces/response_fields.h"

#include <gtest/gtest.h>

#include "support/user_error_text.h"

namespace kalvento::core::marketplaces {
namespace {

using kalvento::testing::user_error_text;
using nlohmann::json;

TEST(ResponseFieldsTest, FieldReadersTakeTheFirstUsableAlias) {
  const json value = json::parse(R"({
    "blank": "  ", "answer": 42, "fraction": 1.5, "huge": 18446744073709551615,
    "negative": -7, "text": " kept ", "flag": true, "no": " NO ", "one": 1,
    "plus": " +7 ", "point": "7.0", "sign": "+", "minus_plus": "-+3",
    "nested": {"inner": {"id": 9}}
  })");
  EXPECT_EQ(optional_string_field(value, {"blank", "answer"}), "42");
  // A fraction, a boolean, an object and 2^64-1, which exceeds a signed 64-bit integer, do not
  // count as text; the text that does keeps its spaces.
  EXPECT_EQ(optional_string_field(value, {"fraction", "huge", "flag", "nested", "text"}), " kept ");
  EXPECT_EQ(optional_string_field(value, {"negative"}), "-7");
  EXPECT_FALSE(optional_string_field(value, {"missing", "fraction"}));
  EXPECT_FALSE(optional_string_field(json::array({1}), {"0"}));

  // An empty segment between two dots is skipped.
  EXPECT_EQ(optional_string_at_path(value, "nested..inner.id"), "9");
  EXPECT_FALSE(optional_string_at_path(value, "nested.inner.id.deeper"));
  EXPECT_EQ(optional_string_at_optional_path(value, std::nullopt), std::nullopt);

  EXPECT_EQ(optional_i64_field(value, {"plus"}), 7);
  EXPECT_EQ(optional_i64_field(value, {"point", "sign", "minus_plus", "huge", "negative"}), -7);
  EXPECT_EQ(optional_i64_field(value, {"fraction", "answer"}), 42);

  EXPECT_EQ(optional_bool_field(value, {"one", "no"}), false);
  EXPECT_EQ(optional_bool_field(json::parse(R"({"a":" YES "})"), {"a"}), true);
  EXPECT_EQ(optional_bool_field(value, {"flag"}), true);
  // An empty optional is meant here, as the number 1 is no boolean; comparing with false, as
  // above, needs a value that is present.
  EXPECT_FALSE(optional_bool_field(value, {"one"}));
}

TEST(ResponseFieldsTest, ArrayFindersNameThePathThatFailed) {
  const json value = json::parse(R"({"data": {"orders": [1], "list": [{"x": []}], "n": 5}})");
  EXPECT_EQ(array_at_path(value, "data..orders"), json::array({1}));
  EXPECT_EQ(array_at_path(json::array({2}), ""), json::array({2}));
  // Names do not reach into an array, so x is not found although an element of list has it.
  EXPECT_EQ(user_error_text([&] { array_at_path(value, "data.list.x"); }),
            "JSON array path bulunamadi: data.list.x");
  EXPECT_EQ(user_error_text([&] { array_at_path(value, "data.n"); }),
            "JSON array path liste degil: data.n");
  EXPECT_EQ(array_at_any_path(value, {"orders", "data.orders"}), json::array({1}));
  // The error names the first candidate, even though data.n exists and fails for being a number.
  EXPECT_EQ(user_error_text([&] {
              array_at_any_path(value, {"missing", "data.n"});
            }),
            "JSON array path bulunamadi: missing");
  EXPECT_EQ(user_error_text([&] { array_at_any_path(value, {}); }), "JSON array path bulunamadi.");
  EXPECT_EQ(key_list_text({"id", "brandId", "brand_id"}), R"(["id", "brandId", "brand_id"])");
}

}  // namespace
}  // namespace kalvento::core::marketplaces
