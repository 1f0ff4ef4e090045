#pragma once

#include <SQLiteCpp/Database.h>

#include <cstdint>
#include <string>

#include "core/database/connection.h"
#include "core/jobs/job_records.h"

namespace kalvento::core::price_stock {

// The user's commands that queue price and stock work for one product on one marketplace. None
// talks to the marketplace: each runs its guards and inserts its job, due now. Opening and
// closing a sale write their decision in one transaction with the job.

// One pending `sync_price_stock` job of the product, due now; answers it as read back.
jobs::JobDto enqueue_price_stock_job(SQLite::Database& db, std::int64_t product_id,
                                     std::int64_t marketplace_id, bool force_stock_zero,
                                     const std::string& scope);

// Price and stock of a managed, ready publication. While its sale is closed the job sends stock 0.
jobs::JobDto enqueue_sync_price_stock(const database::PoolHandle& db, std::int64_t product_id,
                                      std::int64_t marketplace_id);

// Opening a sale: the same job as a price and stock update, with the sale no longer closed.
jobs::JobDto enqueue_open_marketplace_product_sale(const database::PoolHandle& db,
                                                   std::int64_t product_id,
                                                   std::int64_t marketplace_id);

// Closing a sale: stock 0 for every variant, price unchanged, whatever the readiness says. The
// sale stays closed for later price and stock jobs, and the publication's jobs still waiting end
// unsent.
jobs::JobDto enqueue_close_marketplace_product_sale(const database::PoolHandle& db,
                                                    std::int64_t product_id,
                                                    std::int64_t marketplace_id);

}  // namespace kalvento::core::price_stock
