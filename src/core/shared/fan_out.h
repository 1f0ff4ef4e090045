#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace kalvento::core::shared {

// Runs task(0) … task(count - 1), at most `width` (at least one) at a time, on the calling thread
// and on threads of its own. It never posts to the command pool: a command that waited there for
// its own parts could wait for ever once every pool thread was such a command. Returns when every
// started task has ended; after a task throws no further task starts, and the first exception is
// thrown again.
void for_each_bounded(std::size_t count, std::size_t width,
                      const std::function<void(std::size_t)>& task);

// for_each_bounded, collecting each task's answer in task order.
template <typename T, typename Task>
std::vector<T> fan_out(std::size_t count, std::size_t width, Task task) {
  std::vector<std::optional<T>> answers(count);
  for_each_bounded(count, width, [&](std::size_t index) { answers[index].emplace(task(index)); });
  std::vector<T> results;
  results.reserve(count);
  for (std::optional<T>& answer : answers) results.push_back(std::move(*answer));
  return results;
}

}  // namespace kalvento::core::shared
