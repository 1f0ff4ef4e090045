#pragma once

#include <cstddef>
#include <functional>
#include <memory>

namespace kalvento {

// The threads that run command bodies: `size` of them for work on the processor, and one more for
// every body that waits on the network (core::shared::BlockingWait) while others are queued. A
// waiting body never keeps the next invocation from starting, however many wait at once; once
// the waits end, the threads above `size` leave as they come free.
class CommandPool {
 public:
  explicit CommandPool(std::size_t size);
  // Stops as stop() does.
  ~CommandPool();
  CommandPool(const CommandPool&) = delete;
  CommandPool& operator=(const CommandPool&) = delete;

  // Runs `task` on a thread of the pool; after stop() it is dropped.
  void post(std::function<void()> task);

  // Drops the tasks not yet started and waits until the running ones have ended.
  void stop();

 private:
  struct Shared;
  std::shared_ptr<Shared> shared_;
};

}  // namespace kalvento
