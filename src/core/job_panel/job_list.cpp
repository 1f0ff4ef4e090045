/*
 * Lists, retries and clears jobs, with each function holding its own pooled connection for the
 * call. The listing works in passes over one vector: rows are read, outcomes are added on the same
 * connection, and names are then overwritten from the catalog pool if the profile reads another
 * catalog. Retrying and clearing leave the writes to `jobs` to job_queue.
 */
#include "core/job_panel/job_list.h"

#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>

#include "core/database/sql_values.h"
#include "core/job_panel/job_outcomes.h"
#include "core/job_queue/job_queue.h"
#include "core/jobs/job_reads.h"
#include "core/price_stock/change_rows.h"

namespace kalvento::core::job_panel {
namespace {

// A profile that reads another profile's catalog queues jobs for that catalog's products: their
// names come from there, by the payload's product id as the job read takes it.
void name_catalog_products(const ProfileScope& profile, std::vector<jobs::JobDto>& jobs) {
  database::PooledConnection catalog = profile.catalog_db()->acquire();
  // Unreadable JSON makes the CASE yield NULL, and `id = NULL` matches no row, so such a job ends
  // without a name instead of json_extract raising an error for the whole list.
  SQLite::Statement name(*catalog, R"sql(
SELECT name FROM products
WHERE id = CASE WHEN json_valid(?1) THEN CAST(json_extract(?1, '$.product_id') AS INTEGER) END)sql");
  for (jobs::JobDto& job : jobs) {
    name.reset();
    database::bind_values(name, job.payload);
    job.product_name =
        name.executeStep() ? std::optional(name.getColumn(0).getString()) : std::nullopt;
  }
}

}  // namespace

std::vector<jobs::JobDto> list_jobs(const ProfileScope& profile) {
  std::vector<jobs::JobDto> jobs;
  {
    // The block ends the statement and then the connection before the catalog's is acquired, so
    // one listing does not hold both at once.
    database::PooledConnection connection = profile.db->acquire();
    SQLite::Statement query(*connection, jobs::job_select_sql("ORDER BY j.created_at DESC, "
                                                              "j.id DESC LIMIT 100"));
    while (query.executeStep()) jobs.push_back(jobs::job_from_row(query));
    add_publication_outcomes(*connection, jobs);
  }
  if (profile.reads_main_catalog()) name_catalog_products(profile, jobs);
  return jobs;
}

jobs::JobDto retry_failed_job(const database::PoolHandle& db, std::int64_t job_id) {
  database::PooledConnection connection = db->acquire();
  job_queue::requeue_failed_job(*connection, job_id);
  return jobs::get_job(*connection, job_id);
}

std::int64_t clear_jobs(const database::PoolHandle& db) {
  database::PooledConnection connection = db->acquire();
  // The write lock is taken before the release, so no running job can end between the two
  // statements and be deleted while history still references it. An exception before the commit
  // rolls both back.
  SQLite::Transaction transaction(*connection, SQLite::TransactionBehavior::IMMEDIATE);
  price_stock::release_history_of_jobs_not_running(*connection);
  const std::int64_t deleted = job_queue::delete_jobs_not_running(*connection);
  transaction.commit();
  return deleted;
}

}  // namespace kalvento::core::job_panel
