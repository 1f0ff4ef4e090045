#include "lib/command_pool.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "core/shared/blocking_wait.h"

namespace kalvento {
namespace {

// A gate the waiting tasks stand at until the test opens it, and a count of who got where.
struct Gate {
  std::mutex mutex;
  std::condition_variable changed;
  bool open = false;
  int at_gate = 0;
  int passed = 0;
  bool other_ran = false;

  // Waits for `done` to hold; false when it still does not after a minute, so that a pool that
  // never runs the work fails the test instead of hanging it.
  template <typename Done>
  bool wait_for(Done done) {
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, std::chrono::minutes(1), done);
  }

  // Opens the gate when the test ends early, so that the pool's threads can end.
  struct OpenAtEnd {
    Gate& gate;
    ~OpenAtEnd() {
      gate.update([&] { gate.open = true; });
    }
  };

  void update(auto change) {
    {
      std::lock_guard lock(mutex);
      change();
    }
    changed.notify_all();
  }
};

TEST(CommandPool, TasksWaitingOnTheNetworkLetLaterTasksRun) {
  constexpr int kSize = 4;
  constexpr int kWaiting = 3 * kSize;
  Gate gate;
  CommandPool pool(kSize);
  const Gate::OpenAtEnd open_at_end{gate};
  for (int i = 0; i < kWaiting; ++i) {
    pool.post([&] {
      const core::shared::BlockingWait waiting;
      std::unique_lock lock(gate.mutex);
      ++gate.at_gate;
      gate.changed.notify_all();
      gate.changed.wait(lock, [&] { return gate.open; });
      ++gate.passed;
      gate.changed.notify_all();
    });
  }
  ASSERT_TRUE(gate.wait_for([&] { return gate.at_gate == kWaiting; }));

  pool.post([&] { gate.update([&] { gate.other_ran = true; }); });
  ASSERT_TRUE(gate.wait_for([&] { return gate.other_ran; }));
  EXPECT_EQ(gate.passed, 0);

  gate.update([&] { gate.open = true; });
  ASSERT_TRUE(gate.wait_for([&] { return gate.passed == kWaiting; }));
}

}  // namespace
}  // namespace kalvento
