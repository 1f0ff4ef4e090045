#include "core/shared/timestamps.h"

#include <date/date.h>
#include <fmt/format.h>

namespace kalvento::core::shared {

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

std::string now_rfc3339() { return rfc3339_utc(std::chrono::system_clock::now()); }

}  // namespace kalvento::core::shared
