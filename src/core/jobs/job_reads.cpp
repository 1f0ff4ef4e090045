#include "core/jobs/job_reads.h"

#include <fmt/format.h>

#include "core/database/sql_values.h"

namespace kalvento::core::jobs {

using database::optional_int64;
using database::optional_text;

std::string job_select_sql(std::string_view tail) {
  // The names follow the payload, not the related entity: a workflow job has none, and a
  // price and stock job names its marketplace only there. json_extract fails the whole statement
  // on a text that is no JSON, so such a payload names nothing instead: one broken row must not
  // make the list, and every runner step, fail.
  return fmt::format(R"sql(
SELECT j.id, j.job_type, j.status, j.priority, j.payload, j.related_entity_type,
       j.related_entity_id, j.attempt_count, j.max_attempts, j.next_run_at, j.locked_at,
       j.locked_by, j.error_message, p.name AS product_name, m.name AS marketplace_name,
       xs.name AS xml_source_name, j.created_at, j.updated_at
FROM jobs j
LEFT JOIN products p ON p.id = CASE WHEN json_valid(j.payload)
  THEN CAST(json_extract(j.payload, '$.product_id') AS INTEGER) END
LEFT JOIN marketplaces m ON m.id = CASE WHEN json_valid(j.payload)
  THEN CAST(json_extract(j.payload, '$.marketplace_id') AS INTEGER) END
LEFT JOIN xml_sources xs ON xs.id = CASE WHEN json_valid(j.payload)
  THEN CAST(json_extract(j.payload, '$.source_id') AS INTEGER) END
{})sql",
                     tail);
}

JobDto job_from_row(const SQLite::Statement& row) {
  return {row.getColumn(0).getInt64(),
          row.getColumn(1).getString(),
          row.getColumn(2).getString(),
          row.getColumn(3).getInt64(),
          optional_text(row.getColumn(4)),
          optional_text(row.getColumn(5)),
          optional_int64(row.getColumn(6)),
          row.getColumn(7).getInt64(),
          row.getColumn(8).getInt64(),
          optional_text(row.getColumn(9)),
          optional_text(row.getColumn(10)),
          optional_text(row.getColumn(11)),
          optional_text(row.getColumn(12)),
          optional_text(row.getColumn(13)),
          optional_text(row.getColumn(14)),
          optional_text(row.getColumn(15)),
          row.getColumn(16).getString(),
          row.getColumn(17).getString(),
          std::nullopt,
          std::nullopt,
          std::nullopt};
}

std::optional<JobDto> read_job(SQLite::Database& db, std::int64_t job_id) {
  SQLite::Statement query(db, job_select_sql("WHERE j.id = ?1"));
  query.bind(1, job_id);
  if (!query.executeStep()) return std::nullopt;
  return job_from_row(query);
}

JobDto get_job(SQLite::Database& db, std::int64_t job_id) {
  std::optional<JobDto> job = read_job(db, job_id);
  if (!job) database::throw_row_not_found();
  return std::move(*job);
}

JobDto get_job(const database::PoolHandle& db, std::int64_t job_id) {
  database::PooledConnection connection = db->acquire();
  return get_job(*connection, job_id);
}

const char* const kPickDueJobSql = R"sql(
SELECT id FROM jobs
WHERE status = 'pending' AND (next_run_at IS NULL OR next_run_at <= ?1)
ORDER BY priority ASC, created_at ASC, id ASC
LIMIT 1)sql";

std::optional<std::int64_t> pick_due_job_id(SQLite::Database& db, const std::string& now) {
  return database::query_int64(db, kPickDueJobSql, now);
}

}  // namespace kalvento::core::jobs
