#include "core/shared/fan_out.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

#include "lib/command_pool.h"

namespace kalvento::core::shared {
namespace {

using namespace std::chrono_literals;

// Tasks that hold on until `expected` of them run at once (or a deadline passes), recording the
// most that ever ran together.
class Rendezvous {
 public:
  explicit Rendezvous(int expected) : expected_(expected) {}

  void arrive() {
    std::unique_lock lock(mutex_);
    peak_ = std::max(peak_, ++running_);
    met_.notify_all();
    met_.wait_for(lock, 5s, [&] { return running_ >= expected_ || released_; });
    released_ = true;
    --running_;
  }

  int peak() {
    std::lock_guard lock(mutex_);
    return peak_;
  }

 private:
  const int expected_;
  std::mutex mutex_;
  std::condition_variable met_;
  int running_ = 0;
  int peak_ = 0;
  bool released_ = false;
};

TEST(FanOut, AnswersInTaskOrderWithAtMostWidthTasksAtOnce) {
  Rendezvous together(3);
  const auto answers = fan_out<std::string>(10, 3, [&](std::size_t index) {
    together.arrive();
    return "sayfa " + std::to_string(index);
  });
  ASSERT_EQ(answers.size(), 10u);
  for (std::size_t i = 0; i < answers.size(); ++i)
    EXPECT_EQ(answers[i], "sayfa " + std::to_string(i));
  EXPECT_EQ(together.peak(), 3);
}

// Every thread of the pool runs a command that fans out: with its parts posted to that same pool
// they would wait for each other for ever.
TEST(FanOut, CommandsFanningOutOnEveryPoolThreadAllFinish) {
  constexpr int kPoolThreads = 2;
  kalvento::CommandPool pool(kPoolThreads);
  std::vector<std::future<std::size_t>> commands;
  for (int i = 0; i < kPoolThreads; ++i) {
    auto done = std::make_shared<std::promise<std::size_t>>();
    commands.push_back(done->get_future());
    pool.post([done] {
      Rendezvous together(4);
      done->set_value(fan_out<int>(8, 4, [&](std::size_t) {
                        together.arrive();
                        return 1;
                      }).size());
    });
  }
  for (auto& command : commands) {
    ASSERT_EQ(command.wait_for(30s), std::future_status::ready);
    EXPECT_EQ(command.get(), 8u);
  }
  pool.stop();
}

TEST(FanOut, TheFirstFailureStopsFurtherTasksAndIsThrown) {
  std::atomic<int> started{0};
  try {
    for_each_bounded(1000, 2, [&](std::size_t index) {
      ++started;
      if (index == 3) throw std::runtime_error("sayfa 3 okunamadı");
      std::this_thread::sleep_for(1ms);
    });
    ADD_FAILURE() << "no error";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "sayfa 3 okunamadı");
  }
  EXPECT_LT(started.load(), 1000);
}

}  // namespace
}  // namespace kalvento::core::shared
