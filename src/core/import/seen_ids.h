#pragma once

#include <cstdint>
#include <unordered_set>
#include <vector>

namespace kalvento::core::import {

// A set of row ids that a whole run fills: one bit per id up to the largest one seen, since row
// ids are dense, so that millions of them take a few hundred kilobytes. An id beyond kBitLimit,
// which only a row written by hand can have, is kept in a hash set instead.
class SeenIds {
 public:
  void insert(std::int64_t id);
  bool contains(std::int64_t id) const;

 private:
  static constexpr std::int64_t kBitLimit = std::int64_t{1} << 26;

  std::vector<bool> bits_;
  std::unordered_set<std::int64_t> far_;
};

}  // namespace kalvento::core::import
