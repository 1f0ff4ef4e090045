#pragma once

namespace kalvento::core::shared {

// Told when a thread it watches starts and ends a long wait on something outside the processor.
class WaitObserver {
 public:
  virtual void wait_begins() = 0;
  virtual void wait_ends() = 0;

 protected:
  ~WaitObserver() = default;
};

// Makes `observer` hear of the waits of the calling thread from now on; nullptr ends it. A pool
// sets it on its own threads, so that a thread waiting on the network can make way for other work.
void observe_waits_on_this_thread(WaitObserver* observer);

// Marks the calling thread as waiting for as long as it lives: on an answer from the network, or
// on threads that wait on one. Nested marks count once.
class BlockingWait {
 public:
  BlockingWait();
  ~BlockingWait();
  BlockingWait(const BlockingWait&) = delete;
  BlockingWait& operator=(const BlockingWait&) = delete;
};

}  // namespace kalvento::core::shared
