/*
 * Writes one `app_logs` row through bound parameters on the caller's connection, so the row
 * commits or rolls back with whatever transaction the caller has open there.
 */
#include "core/job_queue/job_log.h"

#include "core/database/sql_values.h"
#include "core/shared/timestamps.h"

namespace kalvento::core::job_queue {

void insert_app_log(SQLite::Database& db, std::string_view level, std::string_view source,
                    std::string_view message, const std::optional<std::string>& context) {
  database::execute(db,
                    "INSERT INTO app_logs (level, source, message, context, created_at) "
                    "VALUES (?1, ?2, ?3, ?4, ?5)",
                    std::string(level), std::string(source), std::string(message), context,
                    shared::now_rfc3339());
}

}  // namespace kalvento::core::job_queue
