/*
 * Serves the job views: single jobs, the newest hundred, and a failed job after its requeue. The
 * list is read with its joined names, then given publication outcomes, and last, for a profile
 * reading the main catalog, its product names are replaced from there.
 */
#include "core/jobs/job_list.h"

#include <SQLiteCpp/Statement.h>

#include "core/database/sql_values.h"
#include "core/job_queue/job_queue.h"
#include "core/jobs/job_outcomes.h"
#include "core/jobs/job_reads.h"

namespace kalvento::core::jobs {

JobDto get_job(SQLite::Database& db, std::int64_t job_id) {
  std::optional<JobDto> job = read_job(db, job_id);
  if (!job) database::throw_row_not_found();
  return std::move(*job);
}

JobDto get_job(const database::PoolHandle& db, std::int64_t job_id) {
  database::PooledConnection connection = db->acquire();
  return get_job(*connection, job_id);
}

namespace {

// A profile that reads another profile's catalog queues jobs for that catalog's products: their
// names come from there, by the payload's product id as the job read takes it.
void name_catalog_products(const ProfileScope& profile, std::vector<JobDto>& jobs) {
  database::PooledConnection catalog = profile.catalog_db()->acquire();
  // For a payload that is no valid JSON the CASE yields NULL, which matches no product, so one
  // broken row does not fail the list.
  SQLite::Statement name(*catalog, R"sql(
SELECT name FROM products
WHERE id = CASE WHEN json_valid(?1) THEN CAST(json_extract(?1, '$.product_id') AS INTEGER) END)sql");
  for (JobDto& job : jobs) {
    // SQLite refuses new bindings on a statement that has been stepped and not reset.
    name.reset();
    database::bind_values(name, job.payload);
    // A product missing from the catalog clears the name: the one joined from the profile's own
    // products may belong to a different product with the same id.
    job.product_name =
        name.executeStep() ? std::optional(name.getColumn(0).getString()) : std::nullopt;
  }
}

}  // namespace

std::vector<JobDto> list_jobs(const ProfileScope& profile) {
  std::vector<JobDto> jobs;
  {
    database::PooledConnection connection = profile.db->acquire();
    SQLite::Statement query(*connection, job_select_sql("ORDER BY j.created_at DESC, j.id DESC "
                                                        "LIMIT 100"));
    while (query.executeStep()) jobs.push_back(job_from_row(query));
    // Relies on the newest-first order of the query above. The block's end then returns this
    // connection before the catalog's is taken.
    add_publication_outcomes(*connection, jobs);
  }
  if (profile.reads_main_catalog()) name_catalog_products(profile, jobs);
  return jobs;
}

JobDto retry_failed_job(const database::PoolHandle& db, std::int64_t job_id) {
  database::PooledConnection connection = db->acquire();
  job_queue::requeue_failed_job(*connection, job_id);
  return get_job(*connection, job_id);
}

}  // namespace kalvento::core::jobs
