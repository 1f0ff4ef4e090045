/*
 * Opens the database read-only for each call, steps the statement once and returns the first
 * column of that row as a 64-bit integer.
 */
#include "support/profile_counts.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

namespace kalvento::bench {

std::int64_t count(const std::filesystem::path& db_path, const char* sql) {
  SQLite::Database db(db_path.string(), SQLite::OPEN_READONLY);
  SQLite::Statement query(db, sql);
  query.executeStep();
  return query.getColumn(0).getInt64();
}

}  // namespace kalvento::bench
