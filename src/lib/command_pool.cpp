#include "lib/command_pool.h"

#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>
#include <asio/post.hpp>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <system_error>
#include <thread>

#include "core/shared/blocking_wait.h"

namespace kalvento {

// Everything the threads use; each thread keeps it alive, so a thread never outlives what it reads.
// The tasks queue on an asio context; every thread takes them one at a time, so that between two
// tasks it can see whether the pool has a thread too many and leave.
struct CommandPool::Shared : core::shared::WaitObserver,
                             std::enable_shared_from_this<CommandPool::Shared> {
  explicit Shared(std::size_t size) : size(size) {}

  // Threads that can take a task: those neither waiting on the network nor gone.
  std::size_t free_to_run() const { return threads - waiting; }

  // Called with the mutex held. A thread that cannot be started leaves the work queued for the
  // next thread that comes free.
  void add_thread() {
    try {
      std::thread(&Shared::work, shared_from_this()).detach();
      ++threads;
    } catch (const std::system_error& error) {
      std::fprintf(stderr, "Kalvento Desktop: no thread for a command: %s\n", error.what());
    }
  }

  void work() {
    core::shared::observe_waits_on_this_thread(this);
    for (;;) {
      {
        std::lock_guard lock(mutex);
        if (stopped || free_to_run() > size) break;
      }
      if (io.run_one() == 0) break;
    }
    core::shared::observe_waits_on_this_thread(nullptr);
    std::lock_guard lock(mutex);
    --threads;
    ended.notify_all();
  }

  // A thread that waits on the network is replaced at once, so the next invocation never waits
  // behind it.
  void wait_begins() override {
    std::lock_guard lock(mutex);
    ++waiting;
    if (!stopped && free_to_run() < size) add_thread();
  }

  // One thread too many now: a busy one leaves when its task ends; an idle one is woken by an
  // empty task to see it.
  void wait_ends() override {
    std::lock_guard lock(mutex);
    --waiting;
    if (free_to_run() > size) asio::post(io, [] {});
  }

  const std::size_t size;
  asio::io_context io;
  asio::executor_work_guard<asio::io_context::executor_type> keep_running{io.get_executor()};
  std::mutex mutex;
  std::condition_variable ended;
  std::size_t threads = 0;
  std::size_t waiting = 0;
  bool stopped = false;
};

CommandPool::CommandPool(std::size_t size) : shared_(std::make_shared<Shared>(size)) {
  std::lock_guard lock(shared_->mutex);
  for (std::size_t i = 0; i < size; ++i) shared_->add_thread();
}

CommandPool::~CommandPool() { stop(); }

void CommandPool::post(std::function<void()> task) {
  {
    std::lock_guard lock(shared_->mutex);
    if (shared_->stopped) return;
  }
  asio::post(shared_->io, std::move(task));
}

void CommandPool::stop() {
  std::unique_lock lock(shared_->mutex);
  shared_->stopped = true;
  shared_->io.stop();
  shared_->ended.wait(lock, [&] { return shared_->threads == 0; });
}

}  // namespace kalvento
