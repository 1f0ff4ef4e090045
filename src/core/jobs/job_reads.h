#pragma once

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/database/connection.h"
#include "core/jobs/job_records.h"

namespace kalvento::core::jobs {

// The one read of job rows that the job list and the runner share: the 13 job columns from `id` to
// `error_message`, the three names its payload points at, then the two times, followed by
// `tail` (a fixed condition and order of the caller, never an outside value).
std::string job_select_sql(std::string_view tail);

// A row of job_select_sql.
JobDto job_from_row(const SQLite::Statement& row);

// The job by id, or none.
std::optional<JobDto> read_job(SQLite::Database& db, std::int64_t job_id);

// The job with its target names; the SQL layer's row-not-found error when the id has no row.
JobDto get_job(SQLite::Database& db, std::int64_t job_id);
JobDto get_job(const database::PoolHandle& db, std::int64_t job_id);

// The statement of pick_due_job_id, with the time as ?1: its order is the one of the workload
// index on jobs (status, priority, created_at, id), so the pick reads the first due row of it.
extern const char* const kPickDueJobSql;

// The id of the most urgent job due at `now`: pending, without a due time or due by then, the
// lowest priority number first, then the oldest, then the lowest id. The names are joined only
// for the job picked, by read_job.
std::optional<std::int64_t> pick_due_job_id(SQLite::Database& db, const std::string& now);

}  // namespace kalvento::core::jobs
