#pragma once

#include <SQLiteCpp/Column.h>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Exception.h>
#include <SQLiteCpp/Statement.h>
#include <sqlite3.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace kalvento::core::database {

// The error of a read that expects one row and finds none.
[[noreturn]] inline void throw_row_not_found() {
  throw SQLite::Exception("no rows returned by a query that expected to return at least one row");
}

// "?, ?, …" with `count` marks, for an IN list whose values are all bound.
inline std::string placeholders(std::size_t count) {
  std::string marks;
  for (std::size_t i = 0; i < count; ++i) marks += i == 0 ? "?" : ", ?";
  return marks;
}

// Binds the value, or NULL when it is absent.
template <typename T>
void bind_optional(SQLite::Statement& statement, int index, const std::optional<T>& value) {
  if (value) {
    statement.bind(index, *value);
  } else {
    statement.bind(index);
  }
}

// Binds `values` to ?1, ?2, … in order; an absent optional binds NULL.
template <typename... Values>
void bind_values(SQLite::Statement& statement, const Values&... values) {
  [[maybe_unused]] int index = 0;
  [[maybe_unused]] const auto bind_one = [&](const auto& value) {
    ++index;
    if constexpr (requires { value.has_value(); }) {
      bind_optional(statement, index, value);
    } else {
      statement.bind(index, value);
    }
  };
  (bind_one(values), ...);
}

// Runs one statement that returns no rows with `values` bound.
template <typename... Values>
void execute(SQLite::Database& db, const char* sql, const Values&... values) {
  SQLite::Statement statement(db, sql);
  bind_values(statement, values...);
  statement.exec();
}

// The integer in the first column of the first row of `sql`, or none when it finds no row.
template <typename... Values>
std::optional<std::int64_t> query_int64(SQLite::Database& db, const char* sql,
                                        const Values&... values) {
  SQLite::Statement query(db, sql);
  bind_values(query, values...);
  if (!query.executeStep()) return std::nullopt;
  return query.getColumn(0).getInt64();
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
