#pragma once

#include <SQLiteCpp/Database.h>

#include <cstdint>
#include <filesystem>

namespace kalvento::testing {

// Opens (or creates) an SQLite file with foreign keys enforced, as every profile connection is.
SQLite::Database open_profile_file(const std::filesystem::path& file);

// Runs the embedded profile-database migrations with versions first..last, in version order, each
// script in its own transaction, without the runner's bookkeeping. Lets a test stop the schema at
// an older version, put rows in, and then run the next migrations over them.
void apply_profile_migrations(SQLite::Database& db, std::int64_t first, std::int64_t last);

}  // namespace kalvento::testing
