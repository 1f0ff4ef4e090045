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

std::optional<std::chrono::system_clock::time_point> parse_rfc3339(std::string_view text) {
  using namespace std::chrono;
  std::size_t at = 0;
  // The next `count` characters as a number; none unless they are all digits.
  const auto digits = [&](std::size_t count) -> std::optional<int> {
    if (at + count > text.size()) return std::nullopt;
    int value = 0;
    for (std::size_t end = at + count; at < end; ++at) {
      if (text[at] < '0' || text[at] > '9') return std::nullopt;
      value = value * 10 + (text[at] - '0');
    }
    return value;
  };
  const auto literal = [&](char expected) {
    if (at >= text.size() || text[at] != expected) return false;
    ++at;
    return true;
  };
  const auto year = digits(4);
  if (!year || !literal('-')) return std::nullopt;
  const auto month = digits(2);
  if (!month || !literal('-')) return std::nullopt;
  const auto day = digits(2);
  if (!day || !literal('T')) return std::nullopt;
  const auto hour = digits(2);
  if (!hour || !literal(':')) return std::nullopt;
  const auto minute = digits(2);
  if (!minute || !literal(':')) return std::nullopt;
  const auto second = digits(2);
  if (!second) return std::nullopt;
  const date::year_month_day calendar_day{date::year(*year), date::month(*month), date::day(*day)};
  if (!calendar_day.ok() || *hour > 23 || *minute > 59 || *second > 60) return std::nullopt;
  nanoseconds fraction{0};
  if (literal('.')) {
    const std::size_t start = at;
    long long scale = 100'000'000;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at, scale /= 10) {
      fraction += nanoseconds((text[at] - '0') * scale);
    }
    if (at == start) return std::nullopt;
  }
  minutes offset{0};
  if (!literal('Z')) {
    const bool ahead = literal('+');
    if (!ahead && !literal('-')) return std::nullopt;
    const auto offset_hours = digits(2);
    if (!offset_hours || !literal(':')) return std::nullopt;
    const auto offset_minutes = digits(2);
    if (!offset_minutes || *offset_hours > 23 || *offset_minutes > 59) return std::nullopt;
    offset = hours(*offset_hours) + minutes(*offset_minutes);
    if (!ahead) offset = -offset;
  }
  if (at != text.size()) return std::nullopt;
  const auto instant = date::sys_days(calendar_day) + hours(*hour) + minutes(*minute) +
                       seconds(*second) + fraction - offset;
  return time_point_cast<system_clock::duration>(instant);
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
