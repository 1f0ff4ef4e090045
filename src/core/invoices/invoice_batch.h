#pragma once

#include <algorithm>
#include <cstdint>

namespace kalvento::core::invoices {

// The three invoice batches (drafts, issuing, links) share their size rule: `limit` held to 1 to
// 100, the rows taken oldest first, each through its single-row operation.

// The size of a batch that a command asks for without one: the orders screen's.
inline constexpr std::int64_t kDefaultInvoiceBatchLimit = 25;

inline std::int64_t invoice_batch_size(std::int64_t limit) {
  return std::clamp<std::int64_t>(limit, 1, 100);
}

}  // namespace kalvento::core::invoices
