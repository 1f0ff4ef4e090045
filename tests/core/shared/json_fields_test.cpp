/*
 * Checks how optional_field and required_field read typed values from a JSON object. A missing
 * field and a null both read as no value when the field is optional, while a value of another type
 * throws instead of being converted. The second test compares the exact error texts, which name
 * the field and the expected type.
 */
#include "core/shared/json_fields.h"

#include <gtest/gtest.h>

namespace kalvento::core::shared {
namespace {

TEST(JsonFields, IntegerFieldsTakeOnlyWholeNumbers) {
  using nlohmann::json;
  EXPECT_EQ(optional_field<std::int64_t>(json{{"n", 3}}, "n"), 3);
  EXPECT_EQ(optional_field<std::int64_t>(json{{"n", nullptr}}, "n"), std::nullopt);
  EXPECT_EQ(optional_field<std::int64_t>(json::object(), "n"), std::nullopt);
  // The last value is 2^64 - 1, a whole number but above the largest std::int64_t, so it must be
  // refused and not wrap to -1.
  for (const json& wrong : {json(1.7), json(true), json("3"), json(18446744073709551615ull)}) {
    EXPECT_ANY_THROW(optional_field<std::int64_t>(json{{"n", wrong}}, "n")) << wrong;
  }
  // 2^32 fits in 64 bits but not in 32; a plain narrowing would give 0.
  EXPECT_ANY_THROW(optional_field<std::int32_t>(json{{"n", 4294967296}}, "n"));
  EXPECT_THROW(required_field<std::string>(json{{"other", "x"}}, "name"), std::invalid_argument);
}

// Every kind of field names itself, and the type it expected, when the value has another type.
TEST(JsonFields, AValueOfTheWrongTypeNamesItsField) {
  using nlohmann::json;
  const json record = {{"f", 5}, {"t", "x"}, {"a", json::array({json::array()})}};
  // Answers the error's text, or "<read>" when nothing was thrown, so a read that wrongly succeeds
  // fails the comparison.
  const auto refusal = [](auto read) {
    try {
      read();
    } catch (const std::exception& error) {
      return std::string(error.what());
    }
    return std::string("<read>");
  };
  EXPECT_EQ(refusal([&] { optional_field<std::string>(record, "f"); }),
            "invalid type: number for field `f`, expected a string");
  EXPECT_EQ(refusal([&] { optional_field<bool>(record, "t"); }),
            "invalid type: string for field `t`, expected a boolean");
  EXPECT_EQ(refusal([&] { optional_field<double>(record, "t"); }),
            "invalid type: string for field `t`, expected a number");
  EXPECT_EQ(refusal([&] { optional_field<std::int64_t>(record, "a"); }),
            "invalid type: array for field `a`, expected an integer");
  // A whole number is accepted where a double is asked for.
  EXPECT_EQ(optional_field<double>(record, "f"), 5.0);
}

}  // namespace
}  // namespace kalvento::core::shared
