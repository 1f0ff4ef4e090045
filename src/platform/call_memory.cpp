/*
 * Counts the bytes in use atomically, without a lock, while a share's own total is what it
 * returns.
 */
#include "platform/call_memory.h"

namespace kalvento::platform {

CallMemoryBudget& CallMemoryBudget::shared() {
  static CallMemoryBudget budget(576 * 1024 * 1024);
  return budget;
}

bool CallMemoryBudget::Share::take(std::size_t bytes) {
  std::size_t in_use = budget_.in_use_.load();
  do {
    // Subtracting cannot wrap, since in_use never exceeds size_; adding bytes could.
    if (bytes > budget_.size_ - in_use) return false;
  } while (!budget_.in_use_.compare_exchange_weak(in_use, in_use + bytes));
  taken_ += bytes;
  return true;
}

void CallMemoryBudget::Share::give_back() {
  budget_.in_use_ -= taken_;
  taken_ = 0;
}

}  // namespace kalvento::platform
