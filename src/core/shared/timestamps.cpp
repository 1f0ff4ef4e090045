/*
 * Converts between instants and RFC 3339 text and supplies the program's current time. Parsing
 * walks the text once, left to right, with one position that the small readers move forward, and
 * gives up at the first part that does not fit. The clock is read through one atomic value:
 * set_clock writes it, now() chooses by it between the set instant and the system's clock, and
 * now_rfc3339 follows the same choice.
 */
#include "core/shared/timestamps.h"

#include <date/date.h>
#include <fmt/format.h>

#include <atomic>
#include <cstdint>

namespace kalvento::core::shared {
namespace {

// The instant a test set, as nanoseconds since the epoch; kSystemClock while none is set.
constexpr std::int64_t kSystemClock = INT64_MIN;
// One atomic holds both whether a clock is set and its instant, so a thread calling now() sees
// either the old state or the new one, never a mix. Relaxed order is enough because no other data
// is published through it.
std::atomic<std::int64_t> set_instant{kSystemClock};

// Reads exactly `digits` decimal digits at `at`, moving past them.
std::optional<int> read_digits(std::string_view text, std::size_t& at, std::size_t digits) {
  if (at + digits > text.size()) return std::nullopt;
  int value = 0;
  for (std::size_t k = 0; k < digits; ++k) {
    const char c = text[at + k];
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  // Moved only after every digit has passed, so a failed read leaves the position where it was.
  at += digits;
  return value;
}

bool read_char(std::string_view text, std::size_t& at, std::string_view allowed) {
  if (at >= text.size() || allowed.find(text[at]) == std::string_view::npos) return false;
  ++at;
  return true;
}

}  // namespace

std::optional<std::chrono::system_clock::time_point> parse_rfc3339(std::string_view text) {
  using namespace std::chrono;
  std::size_t at = 0;
  const auto year = read_digits(text, at, 4);
  if (!year || !read_char(text, at, "-")) return std::nullopt;
  const auto month = read_digits(text, at, 2);
  if (!month || !read_char(text, at, "-")) return std::nullopt;
  const auto day = read_digits(text, at, 2);
  if (!day || !read_char(text, at, "Tt ")) return std::nullopt;
  const auto hour = read_digits(text, at, 2);
  if (!hour || !read_char(text, at, ":")) return std::nullopt;
  const auto minute = read_digits(text, at, 2);
  if (!minute || !read_char(text, at, ":")) return std::nullopt;
  const auto second = read_digits(text, at, 2);
  if (!second) return std::nullopt;

  const date::year_month_day ymd{date::year{*year}, date::month(unsigned(*month)),
                                 date::day(unsigned(*day))};
  // ok() refuses days the month does not have, such as 30 February. Second 60 is let through for
  // leap seconds, and the sum below carries it over: 23:59:60 becomes 00:00:00 of the next day.
  if (!ymd.ok() || *hour > 23 || *minute > 59 || *second > 60) return std::nullopt;

  nanoseconds fraction{0};
  if (read_char(text, at, ".")) {
    const std::size_t first = at;
    // The first digit counts 100,000,000 ns and each later one a tenth of the one before: ".25"
    // gives 200,000,000 + 50,000,000 ns. After nine digits the scale is 0, so further digits are
    // accepted but add nothing.
    std::int64_t scale = 100'000'000;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
      fraction += nanoseconds((text[at] - '0') * scale);
      scale /= 10;
      ++at;
    }
    // A point with no digit after it is refused.
    if (at == first) return std::nullopt;
  }

  minutes offset{0};
  if (!read_char(text, at, "Zz")) {
    // The sign is looked at before read_char moves past it, since read_char tells only that one of
    // the two was there.
    const bool ahead = at < text.size() && text[at] == '+';
    if (!read_char(text, at, "+-")) return std::nullopt;
    const auto offset_hours = read_digits(text, at, 2);
    if (!offset_hours || !read_char(text, at, ":")) return std::nullopt;
    const auto offset_minutes = read_digits(text, at, 2);
    if (!offset_minutes || *offset_hours > 23 || *offset_minutes > 59) return std::nullopt;
    offset = hours(*offset_hours) + minutes(*offset_minutes);
    if (!ahead) offset = -offset;
  }
  // Anything left after the offset, even a blank, makes the whole text invalid.
  if (at != text.size()) return std::nullopt;

  // The fields are summed as if they were UTC and the offset is then taken off: 12:00:00+03:00 is
  // 09:00:00 UTC. The cast drops whatever is finer than the system clock's own tick.
  const auto local =
      date::sys_days(ymd) + hours(*hour) + minutes(*minute) + seconds(*second) + fraction;
  return time_point_cast<system_clock::duration>(local - offset);
}

std::string rfc3339_utc(std::chrono::system_clock::time_point instant) {
  using namespace std::chrono;
  const auto nanos = time_point_cast<nanoseconds>(instant);
  // floor, not a truncating cast, keeps the time of day from going negative before 1970: one
  // second before the epoch falls on 1969-12-31 at 23:59:59.
  const auto day = floor<days>(nanos);
  const date::year_month_day ymd{day};
  const date::hh_mm_ss<nanoseconds> time{nanos - day};
  std::string text = fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}", int(ymd.year()),
                                 unsigned(ymd.month()), unsigned(ymd.day()), time.hours().count(),
                                 time.minutes().count(), time.seconds().count());
  const long long fraction = time.subseconds().count();
  // The shortest of the three widths that loses nothing is taken: 500,000,000 ns gives ".500",
  // 250,000 ns gives ".000250" and 1,500 ns gives ".000001500".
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
