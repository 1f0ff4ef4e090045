#include "core/shared/fan_out.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <thread>

#include "core/shared/blocking_wait.h"

namespace kalvento::core::shared {

void for_each_bounded(std::size_t count, std::size_t width,
                      const std::function<void(std::size_t)>& task) {
  if (count == 0) return;
  std::atomic<std::size_t> next{0};
  std::atomic<bool> failed{false};
  std::mutex error_lock;
  std::exception_ptr first_error;
  const auto work = [&] {
    while (!failed) {
      const std::size_t index = next++;
      if (index >= count) return;
      try {
        task(index);
      } catch (...) {
        std::lock_guard guard(error_lock);
        if (!first_error) first_error = std::current_exception();
        failed = true;
      }
    }
  };
  {
    // Joined when the block ends, also when starting one of them fails.
    std::vector<std::jthread> helpers;
    const std::size_t workers = std::min(std::max<std::size_t>(width, 1), count);
    try {
      for (std::size_t i = 1; i < workers; ++i) helpers.emplace_back(work);
    } catch (...) {
      failed = true;
      throw;
    }
    work();
    // The helpers still running may be waiting on the network; so is this thread, until they end.
    const BlockingWait waiting;
    helpers.clear();
  }
  if (first_error) std::rethrow_exception(first_error);
}

}  // namespace kalvento::core::shared
