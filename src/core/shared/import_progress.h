#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "platform/event_sink.h"

namespace kalvento::core::shared {

// The payload of the progress events of the long imports (published listings, marketplace
// orders): the phase, a line for the screen and how far the phase has come.
struct ImportProgress {
  std::string phase;
  std::string message;
  std::uint64_t current = 0;
  std::uint64_t total = 1;  // never below 1
  double percent = 0;       // current / total × 100, at most 100
};

void to_json(nlohmann::ordered_json& out, const ImportProgress& progress);

// The payload for `current` of `total`: a total below 1 counts as 1, and the percent stops at 100.
ImportProgress import_progress(std::string phase, std::string message, std::uint64_t current,
                               std::uint64_t total);

// Sends one import's progress events under one name, at most one every 100 ms: an import can
// report tens of thousands of steps, and every event crosses to the page. Within the interval an
// event is held back, replaced by the next one; the first event after the interval goes out. A new
// phase, and an event sent with Delivery::Now, go out at once, after the event still held back,
// so that every phase ends with its last count and the order of events is kept. Several threads
// may report at once.
class ImportProgressEmitter {
 public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;
  enum class Delivery { Throttled, Now };

  static constexpr std::chrono::milliseconds kInterval{100};

  ImportProgressEmitter(platform::EventSink& events, std::string event_name,
                        Clock clock = std::chrono::steady_clock::now);

  void emit_import_progress(std::string phase, std::string message, std::uint64_t current,
                            std::uint64_t total, Delivery delivery = Delivery::Throttled);

  // After a failure: the event held back and every later one are dropped.
  void stop();

 private:
  void send_locked(const ImportProgress& progress, std::chrono::steady_clock::time_point at);

  platform::EventSink& events_;
  const std::string event_name_;
  const Clock clock_;

  std::mutex mutex_;
  bool stopped_ = false;
  std::optional<std::string> phase_;
  std::optional<std::chrono::steady_clock::time_point> last_sent_;
  std::optional<ImportProgress> held_;
};

}  // namespace kalvento::core::shared
