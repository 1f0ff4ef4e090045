#pragma once

#include <SQLiteCpp/Column.h>
#include <SQLiteCpp/Statement.h>
#include <sqlite3.h>

#include <cstdint>
#include <optional>
#include <string>

namespace kalvento::core::database {

// Binds the value, or NULL when it is absent.
template <typename T>
void bind_optional(SQLite::Statement& statement, int index, const std::optional<T>& value) {
  if (value) {
    statement.bind(index, *value);
  } else {
    statement.bind(index);
  }
}

// A column's value, or absent for NULL.
inline std::optional<std::string> optional_text(const SQLite::Column& column) {
  if (column.isNull()) return std::nullopt;
  return column.getString();
}

inline std::optional<double> optional_double(const SQLite::Column& column) {
  if (column.isNull()) return std::nullopt;
  return column.getDouble();
}

inline std::optional<std::int64_t> optional_int64(const SQLite::Column& column) {
  if (column.isNull()) return std::nullopt;
  return column.getInt64();
}

// Record columns read by name and type: a value of another type, NULL included, fails the read
// with "mismatched type in column "{name}"" instead of yielding a half-filled record.
SQLite::Column typed_column(const SQLite::Statement& row, const char* name, int type);
std::string text_column(const SQLite::Statement& row, const char* name);
std::optional<std::string> optional_text_column(const SQLite::Statement& row, const char* name);
std::int64_t integer_column(const SQLite::Statement& row, const char* name);
// A REAL column; an integer stored in it reads as its value.
double real_column(const SQLite::Statement& row, const char* name);

}  // namespace kalvento::core::database
