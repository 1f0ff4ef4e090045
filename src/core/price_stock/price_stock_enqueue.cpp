/*
 * Puts price and stock jobs for one product on one marketplace into the queue. Each user command
 * takes a pooled connection, runs its guards on it, and passes that same connection to the shared
 * insert. This lets opening and closing a sale wrap the job and the sale's new state in one
 * transaction. The guards come before the transaction and the insert, so a command they refuse
 * leaves no job behind.
 */
#include "core/price_stock/price_stock_enqueue.h"

#include <SQLiteCpp/Transaction.h>

#include "core/job_queue/job_queue.h"
#include "core/job_queue/job_types.h"
#include "core/jobs/job_reads.h"
#include "core/price_stock/closed_sales.h"
#include "core/price_stock/job_payload.h"
#include "core/publication_state/job_guards.h"
#include "core/shared/timestamps.h"

namespace kalvento::core::price_stock {

using publication_state::ensure_product_marketplace_is_managed;
using publication_state::ensure_product_ready;

jobs::JobDto enqueue_price_stock_job(SQLite::Database& db, std::int64_t product_id,
                                     std::int64_t marketplace_id, bool force_stock_zero,
                                     const std::string& scope) {
  const std::string now = shared::now_rfc3339();
  // The payload names no variants, so the job is not narrowed to a few of them.
  const std::int64_t id = job_queue::insert_job(
      db, job_queue::kSyncPriceStockJob, job_queue::kPriceStockPriority,
      payload_text(SyncPriceStockJobPayload{product_id, marketplace_id, force_stock_zero, scope}),
      "product", product_id, now, now);
  // Reading back on the same connection is what makes the new row visible while a caller's
  // transaction is still open.
  return jobs::get_job(db, id);
}

jobs::JobDto enqueue_sync_price_stock(const database::PoolHandle& db, std::int64_t product_id,
                                      std::int64_t marketplace_id) {
  database::PooledConnection connection = db->acquire();
  ensure_product_marketplace_is_managed(*connection, product_id, marketplace_id);
  ensure_product_ready(*connection, product_id, marketplace_id);
  return enqueue_price_stock_job(*connection, product_id, marketplace_id, false,
                                 default_price_stock_scope());
}

jobs::JobDto enqueue_open_marketplace_product_sale(const database::PoolHandle& db,
                                                   std::int64_t product_id,
                                                   std::int64_t marketplace_id) {
  database::PooledConnection connection = db->acquire();
  ensure_product_marketplace_is_managed(*connection, product_id, marketplace_id);
  ensure_product_ready(*connection, product_id, marketplace_id);
  // IMMEDIATE takes the write lock at the start instead of at the first write. An exception before
  // the commit rolls back both the reopening and the job.
  SQLite::Transaction transaction(*connection, SQLite::TransactionBehavior::IMMEDIATE);
  // The job looks up whether the sale is closed when it runs, so one committed without this step
  // would still send stock 0.
  reopen_sale(*connection, product_id, marketplace_id);
  jobs::JobDto job = enqueue_price_stock_job(*connection, product_id, marketplace_id, false,
                                             default_price_stock_scope());
  transaction.commit();
  return job;
}

jobs::JobDto enqueue_close_marketplace_product_sale(const database::PoolHandle& db,
                                                    std::int64_t product_id,
                                                    std::int64_t marketplace_id) {
  database::PooledConnection connection = db->acquire();
  ensure_product_marketplace_is_managed(*connection, product_id, marketplace_id);
  // The close, the decision it records and the end of the jobs it overrides go together: a job
  // left waiting would otherwise send the stock the seller just took off sale.
  SQLite::Transaction transaction(*connection, SQLite::TransactionBehavior::IMMEDIATE);
  // The job is inserted first because the close needs its id. With "stock_only", a price change
  // from 100 to 80 that the marketplace has not taken yet stays back: the job sends 100 with stock
  // 0.
  jobs::JobDto job =
      enqueue_price_stock_job(*connection, product_id, marketplace_id, true, "stock_only");
  close_sale(*connection, product_id, marketplace_id, job.id);
  transaction.commit();
  return job;
}

}  // namespace kalvento::core::price_stock
