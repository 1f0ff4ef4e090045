#include "core/shared/json_fields.h"

#include <gtest/gtest.h>

namespace kalvento::core::shared {
namespace {

TEST(JsonFields, IntegerFieldsTakeOnlyWholeNumbers) {
  using nlohmann::json;
  EXPECT_EQ(optional_field<std::int64_t>(json{{"n", 3}}, "n"), 3);
  EXPECT_EQ(optional_field<std::int64_t>(json{{"n", nullptr}}, "n"), std::nullopt);
  EXPECT_EQ(optional_field<std::int64_t>(json::object(), "n"), std::nullopt);
  for (const json& wrong : {json(1.7), json(true), json("3"), json(18446744073709551615ull)}) {
    EXPECT_ANY_THROW(optional_field<std::int64_t>(json{{"n", wrong}}, "n")) << wrong;
  }
  EXPECT_ANY_THROW(optional_field<std::int32_t>(json{{"n", 4294967296}}, "n"));
  EXPECT_THROW(required_field<std::string>(json{{"other", "x"}}, "name"), std::invalid_argument);
}

}  // namespace
}  // namespace kalvento::core::shared
