/*
 * Checks the progress payload by itself and then the emitter that thins out a stream of such
 * payloads. The throttle tests share a fixture whose clock is a plain field, so time passes only
 * when a test calls at(). They call emit(), let the emitter send or hold each step, and read what
 * reached RecordingEvents through sent().
 */
#include "core/shared/import_progress.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "support/json_columns.h"
#include "support/recording_events.h"

namespace kalvento::core::shared {
namespace {

using namespace std::chrono_literals;
using Delivery = ImportProgressEmitter::Delivery;
using kalvento::testing::keys_of;
using kalvento::testing::RecordingEvents;
using Texts = std::vector<std::string>;

TEST(ImportProgressTest, ThePayloadRaisesAZeroTotalAndStopsAtAHundredPercent) {
  // A total of 0 becomes 1, so the percentage is 0 / 1 = 0 and nothing is divided by zero. The
  // keys are compared on their own as well, in the order they are written.
  const nlohmann::ordered_json zero = import_progress("counts", "okunuyor", 0, 0);
  EXPECT_EQ(keys_of(zero), (Texts{"phase", "message", "current", "total", "percent"}));
  EXPECT_EQ(zero, (nlohmann::ordered_json{{"phase", "counts"},
                                          {"message", "okunuyor"},
                                          {"current", 0},
                                          {"total", 1},
                                          {"percent", 0.0}}));
  EXPECT_EQ(import_progress("fetch", "", 1, 4).percent, 25.0);
  // 700 of 500 would be 140 percent and is cut to 100. Below, 1 of 0 counts as 1 of 1, which is
  // also 100.
  EXPECT_EQ(import_progress("fetch", "", 700, 500).percent, 100.0);
  EXPECT_EQ(import_progress("done", "", 1, 0).percent, 100.0);
}

// A clock the test moves by hand.
class ThrottleTest : public ::testing::Test {
 protected:
  // Sets the time counted from the clock's epoch; it does not add to the time before, so a test
  // lists its moments in rising order.
  void at(std::chrono::milliseconds offset) { now = std::chrono::steady_clock::time_point{offset}; }
  // The total is 100 in every call, even where the count runs far past it, because sent() looks at
  // the phase and the count only.
  void emit(const char* phase, std::uint64_t current, Delivery delivery = Delivery::Throttled) {
    emitter.emit_import_progress(phase, "", current, 100, delivery);
  }
  // "phase:current" of every event sent, in order.
  Texts sent() const {
    Texts list;
    for (const auto& [name, payload] : events.events()) {
      EXPECT_EQ(name, "import-progress");
      list.push_back(payload["phase"].get<std::string>() + ":" +
                     std::to_string(payload["current"].get<int>()));
    }
    return list;
  }

  // The emitter's clock reads this field and the emitter sends to the events below, so both are
  // declared before it: they are built first and destroyed last.
  std::chrono::steady_clock::time_point now{};
  RecordingEvents events;
  ImportProgressEmitter emitter{events, "import-progress", [this] { return now; }};
};

TEST_F(ThrottleTest, AtMostOneEventPerIntervalGoesOutAndEachPhaseEndsWithItsLastCount) {
  at(0ms);
  emit("fetch", 0);  // a new phase: at once
  at(10ms);
  emit("fetch", 1);  // held back
  at(20ms);
  emit("fetch", 2);  // replaces the one held back
  at(100ms);
  emit("fetch", 3);  // the interval has passed
  at(150ms);
  emit("fetch", 4);  // held back, then sent before the next phase
  at(160ms);
  emit("process", 1);
  at(170ms);
  emit("process", 2);  // held back ...
  at(180ms);
  emit("process", 2, Delivery::Now);  // ... and sent before a notice that must go out
  at(190ms);
  emit("process", 3);  // held back until "done"
  emit("done", 3);
  EXPECT_EQ(sent(), (Texts{"fetch:0", "fetch:3", "fetch:4", "process:1", "process:2", "process:2",
                           "process:3", "done:3"}));
}

TEST_F(ThrottleTest, TenThousandStepsWithinASecondSendAboutTenEvents) {
  emit("counts", 0);
  for (int step = 1; step <= 10'000; ++step) {
    // Integer division puts ten steps in each millisecond, and step 10,000 at 1000 ms.
    at(std::chrono::milliseconds(step / 10));
    emit("process", step);
  }
  emit("done", 10'000);
  const Texts list = sent();
  // With one event per 100 ms, that is "counts", the first "process" step, ten more up to 1000 ms,
  // and "done": 13 events, within the bound of 14.
  EXPECT_LE(list.size(), 14u);
  EXPECT_EQ(list.at(list.size() - 2), "process:10000") << "the phase ends with its last count";
  EXPECT_EQ(list.back(), "done:10000");
}

TEST_F(ThrottleTest, NothingIsSentAfterAStop) {
  emit("fetch", 0);
  at(10ms);
  emit("fetch", 1);  // held back, then dropped
  emitter.stop();
  // Even a delivery marked Now is dropped after stop(), and it does not bring out the count held
  // back before.
  emit("done", 1, Delivery::Now);
  EXPECT_EQ(sent(), (Texts{"fetch:0"}));
}

}  // namespace
}  // namespace kalvento::core::shared
