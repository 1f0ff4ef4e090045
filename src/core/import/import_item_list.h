#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "core/import/import_result.h"

namespace kalvento::core::import {

// The items an import's answer lists out of every record of its run. A run of at most `bound`
// records lists them all, in feed order. A longer one lists `bound` of them: failed records
// first, then those that created or updated a product, then the rest, each kind in feed order,
// with a note that says so; the counts of the answer still cover every record. What is not
// listed is not kept, so a large feed costs no more memory than a small one.
class ImportItemList {
 public:
  explicit ImportItemList(std::size_t bound) : bound_(bound) {}

  void add(ImportItemResult item);

  // Moves the listed items and, when some were left out, the note into the result.
  void move_into(ImportResult& result);

 private:
  using Numbered = std::pair<std::uint64_t, ImportItemResult>;  // its place in the feed, from 1

  std::size_t bound_;
  std::uint64_t added_ = 0;
  std::array<std::vector<Numbered>, 3> kinds_;  // failed, created or updated, the rest
};

}  // namespace kalvento::core::import
