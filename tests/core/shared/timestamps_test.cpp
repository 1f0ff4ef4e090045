/*
 * Checks writing and reading of RFC 3339 timestamps. The writer is tested against a fixed instant,
 * and the current time only by its shape. The reader is tested by writing each parsed instant back
 * with rfc3339_utc, so those rows rely on the writer being right.
 */
#include "core/shared/timestamps.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace kalvento::core::shared {
namespace {

using ::testing::MatchesRegex;

TEST(Timestamps, WritesUtcWithNumericOffsetAndShortestFraction) {
  using namespace std::chrono;
  const sys_seconds base{seconds{1'700'000'000}};  // 2023-11-14T22:13:20Z
  // The fraction is left out when zero, and otherwise takes the shortest of 3, 6 or 9 digits that
  // loses nothing: 5 ms gives .005, and 120 ns needs all nine.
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
  EXPECT_THAT(now_rfc3339(), MatchesRegex(R"([0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2})"
                                          R"((\.[0-9]{3}|\.[0-9]{6}|\.[0-9]{9})?\+00:00)"));
}

TEST(Timestamps, ReadsDateTimesWithAnOffsetOnly) {
  // The offset is subtracted to reach UTC: 15:30 at +03:00 is 12:30, and 01:00 at -02:30 is 03:30.
  // It may also move the date, as 00:30 on 1 March at +01:00 is 23:30 on 28 February.
  const struct {
    const char* text;
    const char* instant;  // as written back, or nullptr when the text names no instant
  } cases[] = {
      {"2026-06-29T12:00:00Z", "2026-06-29T12:00:00+00:00"},
      {"2026-06-29t12:00:00.5z", "2026-06-29T12:00:00.500+00:00"},
      {"2026-06-29 15:30:00+03:00", "2026-06-29T12:30:00+00:00"},
      {"2026-01-01T01:00:00.123456-02:30", "2026-01-01T03:30:00.123456+00:00"},
      {"2026-03-01T00:30:00+01:00", "2026-02-28T23:30:00+00:00"},
      {"2026-06-29T12:00:00", nullptr},
      {"2026-06-29", nullptr},
      {"2026-02-30T10:00:00Z", nullptr},
      {"2026-06-29T24:00:00Z", nullptr},
      {"2026-06-29T12:00:00.Z", nullptr},
      {"2026-06-29T12:00:00+0300", nullptr},
      {"2026-06-29T12:00:00Z ", nullptr},
      {"1767225600000", nullptr},
      {"", nullptr},
  };
  for (const auto& c : cases) {
    const auto instant = parse_rfc3339(c.text);
    if (c.instant == nullptr) {
      EXPECT_FALSE(instant) << c.text;
    } else {
      // ASSERT ends the test here, because the next line would dereference an empty optional.
      ASSERT_TRUE(instant) << c.text;
      EXPECT_EQ(rfc3339_utc(*instant), c.instant) << c.text;
    }
  }
}

}  // namespace
}  // namespace kalvento::core::shared
