#pragma once

#include <atomic>
#include <cstddef>

namespace kalvento::platform {

// What the page's calls may hold in memory while they are read and decoded, all of them together:
// each call's text as it arrives, the reader's buffer and the values decoded from it. A call's own
// limits bound it alone; without this one, many large calls at once would add up to any size.
class CallMemoryBudget {
 public:
  explicit CallMemoryBudget(std::size_t bytes) : size_(bytes) {}
  CallMemoryBudget(const CallMemoryBudget&) = delete;
  CallMemoryBudget& operator=(const CallMemoryBudget&) = delete;

  // The program's one budget, shared by both faces. Its size lets the largest call that a call's
  // own limits admit (a body of 96 MiB, as much again for the reader's buffer and four times that
  // in values) be decoded alone.
  static CallMemoryBudget& shared();

  std::size_t size() const { return size_; }
  std::size_t in_use() const { return in_use_.load(); }

  // One call's share: taken as the call grows, all given back when the share ends.
  class Share {
   public:
    explicit Share(CallMemoryBudget& budget) : budget_(budget) {}
    ~Share() { give_back(); }
    Share(const Share&) = delete;
    Share& operator=(const Share&) = delete;

    // Takes `bytes` more; takes nothing and answers false when the budget has not that much left.
    bool take(std::size_t bytes);
    void give_back();

   private:
    CallMemoryBudget& budget_;
    std::size_t taken_ = 0;
  };

 private:
  const std::size_t size_;
  std::atomic<std::size_t> in_use_{0};
};

// The answer to a call that finds the budget full.
inline constexpr const char* kCallMemoryFull =
    "İstek okunamadı: aynı anda gelen istekler için ayrılan bellek dolu; biraz sonra yeniden "
    "deneyin.";

}  // namespace kalvento::platform
