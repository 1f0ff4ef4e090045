#include "lib/command_pool.h"

#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>

#include "core/shared/blocking_wait.h"

namespace kalvento {

// Everything the threads use; each thread keeps it alive, so a thread never outlives what it reads.
struct CommandPool::Shared : core::shared::WaitObserver,
                             std::enable_shared_from_this<CommandPool::Shared> {
  explicit Shared(std::size_t size) : size(size) {}

  // Threads that can take a task: those neither waiting on the network nor gone.
  std::size_t free_to_run() const { return threads - waiting; }

  // Starts one more thread when more work is queued than idle threads will take and too few
  // threads are free to run. A thread that cannot be started leaves the work queued for the next
  // thread that comes free.
  void add_thread_if_needed() {
    if (stopped || queue.size() <= idle || free_to_run() >= size) return;
    try {
      std::thread(&Shared::work, shared_from_this()).detach();
      ++threads;
    } catch (const std::system_error& error) {
      std::fprintf(stderr, "Kalvento Desktop: no thread for a command: %s\n", error.what());
    }
  }

  void work() {
    core::shared::observe_waits_on_this_thread(this);
    std::unique_lock lock(mutex);
    while (!stopped && free_to_run() <= size) {
      if (queue.empty()) {
        ++idle;
        changed.wait(lock);
        --idle;
        continue;
      }
      std::function<void()> task = std::move(queue.front());
      queue.pop_front();
      lock.unlock();
      task();
      task = nullptr;
      lock.lock();
    }
    --threads;
    core::shared::observe_waits_on_this_thread(nullptr);
    ended.notify_all();
  }

  void wait_begins() override {
    std::lock_guard lock(mutex);
    ++waiting;
    add_thread_if_needed();
  }

  void wait_ends() override {
    std::lock_guard lock(mutex);
    --waiting;
    // One thread too many now: an idle one leaves at once, a busy one when its task ends.
    if (free_to_run() > size && idle > 0) changed.notify_one();
  }

  const std::size_t size;
  std::mutex mutex;
  std::condition_variable changed;
  std::condition_variable ended;
  std::deque<std::function<void()>> queue;
  std::size_t threads = 0;
  std::size_t waiting = 0;
  std::size_t idle = 0;
  bool stopped = false;
};

CommandPool::CommandPool(std::size_t size) : shared_(std::make_shared<Shared>(size)) {}

CommandPool::~CommandPool() { stop(); }

void CommandPool::post(std::function<void()> task) {
  std::lock_guard lock(shared_->mutex);
  if (shared_->stopped) return;
  shared_->queue.push_back(std::move(task));
  if (shared_->idle > 0) shared_->changed.notify_one();
  shared_->add_thread_if_needed();
}

void CommandPool::stop() {
  std::unique_lock lock(shared_->mutex);
  shared_->stopped = true;
  shared_->queue.clear();
  shared_->changed.notify_all();
  shared_->ended.wait(lock, [&] { return shared_->threads == 0; });
}

}  // namespace kalvento
