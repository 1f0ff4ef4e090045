#pragma once

#include <SQLiteCpp/Database.h>

#include <optional>
#include <string>
#include <string_view>

namespace kalvento::core::job_queue {

// The source of the `app_logs` rows that the queue and the runner write about jobs.
inline constexpr std::string_view kJobLogSource = "job_runner";

// One `app_logs` row, created now.
void insert_app_log(SQLite::Database& db, std::string_view level, std::string_view source,
                    std::string_view message, const std::optional<std::string>& context);

}  // namespace kalvento::core::job_queue
