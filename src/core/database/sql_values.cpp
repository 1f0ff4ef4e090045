/*
 * Reads columns by name and checks the stored type before the value, since SQLite would otherwise
 * convert silently: NULL or the text 'abc' read as an integer gives 0.
 */
#include "core/database/sql_values.h"

#include <SQLiteCpp/Exception.h>
#include <fmt/format.h>

namespace kalvento::core::database {
namespace {

[[noreturn]] void mismatched(const char* name) {
  throw SQLite::Exception(fmt::format("mismatched type in column \"{}\"", name));
}

}  // namespace

SQLite::Column typed_column(const SQLite::Statement& row, const char* name, int type) {
  SQLite::Column column = row.getColumn(name);
  // The type has to be asked before the value is fetched, because SQLite leaves it undefined after
  // a conversion.
  if (column.getType() != type) mismatched(name);
  return column;
}

std::string text_column(const SQLite::Statement& row, const char* name) {
  return typed_column(row, name, SQLITE_TEXT).getString();
}

std::optional<std::string> optional_text_column(const SQLite::Statement& row, const char* name) {
  // NULL is sorted out first, as text_column would reject it; a number still fails there.
  if (row.getColumn(name).isNull()) return std::nullopt;
  return text_column(row, name);
}

std::int64_t integer_column(const SQLite::Statement& row, const char* name) {
  return typed_column(row, name, SQLITE_INTEGER).getInt64();
}

double real_column(const SQLite::Statement& row, const char* name) {
  const SQLite::Column column = row.getColumn(name);
  if (column.getType() != SQLITE_FLOAT && column.getType() != SQLITE_INTEGER) mismatched(name);
  return column.getDouble();
}

}  // namespace kalvento::core::database
