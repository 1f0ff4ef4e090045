/*
 * Carries values between SQLite and SqlValue: column_value reads one column, bind_row fills a
 * statement's parameters, and row_holds compares a stored row with new values so that a caller can
 * skip a needless write. Positions count up from a given first index; SQLite numbers parameters
 * from 1 but result columns from 0.
 */
#include "core/database/column_values.h"

#include <SQLiteCpp/Column.h>
#include <sqlite3.h>

namespace kalvento::core::database {
namespace {

struct Binder {
  SQLite::Statement& statement;
  int index;
  // Binding an index without a value binds NULL.
  void operator()(std::monostate) const { statement.bind(index); }
  void operator()(std::int64_t value) const { statement.bind(index, value); }
  void operator()(double value) const { statement.bind(index, value); }
  void operator()(const std::string& value) const { statement.bind(index, value); }
};

bool holds(const SQLite::Column& column, const SqlValue& value) {
  const int type = column.getType();
  if (std::holds_alternative<std::monostate>(value)) return type == SQLITE_NULL;
  if (const auto* integer = std::get_if<std::int64_t>(&value)) {
    return type == SQLITE_INTEGER && column.getInt64() == *integer;
  }
  if (const auto* real = std::get_if<double>(&value)) {
    // SQLite stores 3.0 as the integer 3 in a column of INTEGER affinity, so a real must also
    // match an integer there.
    return (type == SQLITE_FLOAT || type == SQLITE_INTEGER) && column.getDouble() == *real;
  }
  return type == SQLITE_TEXT && column.getString() == std::get<std::string>(value);
}

}  // namespace

SqlValue column_value(const SQLite::Column& column) {
  switch (column.getType()) {
    case SQLITE_INTEGER:
      return column.getInt64();
    case SQLITE_FLOAT:
      return column.getDouble();
    case SQLITE_NULL:
      return std::monostate{};
    default:
      // Text and blobs both end here; a blob comes back as a string of its bytes.
      return column.getString();
  }
}

void bind_row(SQLite::Statement& statement, int first, std::span<const SqlValue> values) {
  for (std::size_t i = 0; i < values.size(); ++i) {
    // With first = 3, values[0] goes to ?3 and values[1] to ?4.
    std::visit(Binder{statement, first + static_cast<int>(i)}, values[i]);
  }
}

bool row_holds(const SQLite::Statement& row, int first_column, std::span<const SqlValue> values) {
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (!holds(row.getColumn(first_column + static_cast<int>(i)), values[i])) return false;
  }
  return true;
}

}  // namespace kalvento::core::database
