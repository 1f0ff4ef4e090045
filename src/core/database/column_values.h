#pragma once

#include <SQLiteCpp/Statement.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>

namespace kalvento::core::database {

// One value a statement writes into a column: NULL, an integer, a real or a text.
using SqlValue = std::variant<std::monostate, std::int64_t, double, std::string>;

template <typename T>
SqlValue sql_value(const std::optional<T>& value) {
  if (!value) return std::monostate{};
  return SqlValue(*value);
}

// The value a column of the current row holds, as its storage class has it.
SqlValue column_value(const SQLite::Column& column);

// Binds the values to the parameters ?first, ?first+1, …
void bind_row(SQLite::Statement& statement, int first, std::span<const SqlValue> values);

// Whether the row's columns from `first_column` on already hold exactly these values, so that
// writing them would change nothing: NULL for none, an equal integer, an equal number in an
// integer or real column for a real, an equal text.
bool row_holds(const SQLite::Statement& row, int first_column, std::span<const SqlValue> values);

}  // namespace kalvento::core::database
