#pragma once

#include <cstdint>
#include <vector>

#include "core/database/connection.h"
#include "core/jobs/job_records.h"

namespace kalvento::core::orders {

// The four jobs of the order and invoice workflow (import orders, make drafts, issue them, send
// their links), in that order of priority, with the limit cut to 1..100 and one time for all;
// answered in insertion order. An insert that fails ends the call; the jobs before it stay.
std::vector<jobs::JobDto> enqueue_orders_invoice_workflow(const database::PoolHandle& db,
                                                          std::int64_t limit);

}  // namespace kalvento::core::orders
