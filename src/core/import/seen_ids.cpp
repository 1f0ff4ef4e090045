/*
 * Keeps ids from 0 up to but excluding kBitLimit in a growing bit vector and the rest in a hash
 * set; both methods must split the range alike.
 */
#include "core/import/seen_ids.h"

namespace kalvento::core::import {

void SeenIds::insert(std::int64_t id) {
  if (id < 0 || id >= kBitLimit) {
    far_.insert(id);
    return;
  }
  const auto bit = static_cast<std::size_t>(id);
  if (bit >= bits_.size()) bits_.resize(bit + 1);
  bits_[bit] = true;
}

bool SeenIds::contains(std::int64_t id) const {
  if (id < 0 || id >= kBitLimit) return far_.contains(id);
  const auto bit = static_cast<std::size_t>(id);
  return bit < bits_.size() && bits_[bit];
}

}  // namespace kalvento::core::import
