#pragma once

#include <chrono>
#include <string>

#include "core/shared/timestamps.h"

namespace kalvento::testing {

// Sets the program's clock for one test and gives the system's clock back afterwards.
class SetClock {
 public:
  explicit SetClock(std::chrono::system_clock::time_point instant) : instant_(instant) {
    core::shared::set_clock(instant_);
  }
  ~SetClock() { core::shared::set_clock(std::nullopt); }
  SetClock(const SetClock&) = delete;
  SetClock& operator=(const SetClock&) = delete;

  void advance(std::chrono::system_clock::duration by) {
    instant_ += by;
    core::shared::set_clock(instant_);
  }
  // The clock's instant as the program writes it.
  std::string text() const { return core::shared::rfc3339_utc(instant_); }

 private:
  std::chrono::system_clock::time_point instant_;
};

// 2024-03-01T10:00:00+00:00, a Friday.
inline std::chrono::system_clock::time_point test_epoch() {
  return std::chrono::sys_days(std::chrono::year{2024} / 3 / 1) + std::chrono::hours(10);
}

}  // namespace kalvento::testing
