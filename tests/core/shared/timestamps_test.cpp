#include "core/shared/timestamps.h"

#include <gtest/gtest.h>

#include <regex>

namespace kalvento::core::shared {
namespace {

TEST(Timestamps, WritesUtcWithNumericOffsetAndShortestFraction) {
  using namespace std::chrono;
  const sys_seconds base{seconds{1'700'000'000}};  // 2023-11-14T22:13:20Z
  const struct {
    nanoseconds fraction;
    const char* expected;
  } cases[] = {
      {nanoseconds{0}, "2023-11-14T22:13:20+00:00"},
      {milliseconds{5}, "2023-11-14T22:13:20.005+00:00"},
      {microseconds{123456}, "2023-11-14T22:13:20.123456+00:00"},
      {nanoseconds{120}, "2023-11-14T22:13:20.000000120+00:00"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(rfc3339_utc(time_point_cast<system_clock::duration>(base + c.fraction)), c.expected);
  }
}

TEST(Timestamps, NowHasTheWrittenForm) {
  EXPECT_TRUE(std::regex_match(
      now_rfc3339(),
      std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d(\.\d{3}|\.\d{6}|\.\d{9})?\+00:00)")));
}

}  // namespace
}  // namespace kalvento::core::shared
