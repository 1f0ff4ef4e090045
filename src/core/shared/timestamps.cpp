#include "core/shared/timestamps.h"

#include <date/date.h>
#include <fmt/format.h>

#include <atomic>
#include <cstdint>

namespace kalvento::core::shared {
namespace {

// The instant a test set, as nanoseconds since the epoch; kSystemClock while none is set.
constexpr std::int64_t kSystemClock = INT64_MIN;
std::atomic<std::int64_t> set_instant{kSystemClock};

}  // namespace

std::string rfc3339_utc(std::chrono::system_clock::time_point instant) {
  using namespace std::chrono;
  const auto nanos = time_point_cast<nanoseconds>(instant);
  const auto day = floor<days>(nanos);
  const date::year_month_day ymd{day};
  const date::hh_mm_ss<nanoseconds> time{nanos - day};
  std::string text = fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}", int(ymd.year()),
                                 unsigned(ymd.month()), unsigned(ymd.day()), time.hours().count(),
                                 time.minutes().count(), time.seconds().count());
  const long long fraction = time.subseconds().count();
  if (fraction != 0) {
    if (fraction % 1'000'000 == 0) {
      text += fmt::format(".{:03}", fraction / 1'000'000);
    } else if (fraction % 1'000 == 0) {
      text += fmt::format(".{:06}", fraction / 1'000);
    } else {
      text += fmt::format(".{:09}", fraction);
    }
  }
  return text + "+00:00";
}

std::chrono::system_clock::time_point now() {
  const std::int64_t instant = set_instant.load(std::memory_order_relaxed);
  if (instant == kSystemClock) return std::chrono::system_clock::now();
  return std::chrono::system_clock::time_point(
      std::chrono::duration_cast<std::chrono::system_clock::duration>(
          std::chrono::nanoseconds(instant)));
}

std::string now_rfc3339() { return rfc3339_utc(now()); }

void set_clock(std::optional<std::chrono::system_clock::time_point> instant) {
  set_instant.store(
      instant ? std::chrono::duration_cast<std::chrono::nanoseconds>(instant->time_since_epoch())
                    .count()
              : kSystemClock,
      std::memory_order_relaxed);
}

}  // namespace kalvento::core::shared
