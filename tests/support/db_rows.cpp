/*
 * Reads and writes SQLite files for checks, with a connection that lasts for one call, and reads
 * whole files as bytes.
 */
#include "support/db_rows.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <fstream>
#include <sstream>

namespace kalvento::testing {

std::vector<std::string> db_rows(const std::filesystem::path& path, const std::string& sql) {
  // Read-only, so a missing file throws instead of being created.
  SQLite::Database db(path.string(), SQLite::OPEN_READONLY);
  SQLite::Statement query(db, sql);
  std::vector<std::string> rows;
  while (query.executeStep()) {
    std::string row;
    for (int i = 0; i < query.getColumnCount(); ++i) {
      if (i > 0) row += "|";
      // A row of 1, null and 'a' becomes "1|NULL|a"; the text 'NULL' would look the same as a
      // null.
      row += query.getColumn(i).isNull() ? "NULL" : query.getColumn(i).getString();
    }
    rows.push_back(row);
  }
  return rows;
}

void db_exec(const std::filesystem::path& path, const std::string& sql) {
  SQLite::Database db(path.string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
  db.exec(sql);
}

// A file that can't be opened gives an empty string.
std::string file_bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

}  // namespace kalvento::testing
