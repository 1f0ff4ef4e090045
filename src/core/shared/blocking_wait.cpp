/*
 * Keeps an observer and a nesting depth per thread, so marks on one thread never affect another
 * and no lock is needed.
 */
#include "core/shared/blocking_wait.h"

namespace kalvento::core::shared {
namespace {

thread_local WaitObserver* observer_of_this_thread = nullptr;
thread_local int waits_open = 0;

}  // namespace

void observe_waits_on_this_thread(WaitObserver* observer) { observer_of_this_thread = observer; }

BlockingWait::BlockingWait() {
  // Only the step from 0 to 1 reports.
  if (waits_open++ == 0 && observer_of_this_thread != nullptr) {
    observer_of_this_thread->wait_begins();
  }
}

BlockingWait::~BlockingWait() {
  if (--waits_open == 0 && observer_of_this_thread != nullptr) {
    observer_of_this_thread->wait_ends();
  }
}

}  // namespace kalvento::core::shared
