#include "core/database/sql_functions.h"

#include <sqlite3.h>

#include <string_view>

#include "core/shared/trim.h"

namespace kalvento::core::database {
namespace {

void trim_whitespace_function(sqlite3_context* context, int, sqlite3_value** values) {
  if (sqlite3_value_type(values[0]) == SQLITE_NULL) {
    sqlite3_result_null(context);
    return;
  }
  const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(values[0]));
  const std::string_view trimmed =
      shared::trim_whitespace(std::string_view(text, sqlite3_value_bytes(values[0])));
  sqlite3_result_text(context, trimmed.data(), static_cast<int>(trimmed.size()), SQLITE_TRANSIENT);
}

}  // namespace

void register_sql_functions(SQLite::Database& db) {
  constexpr int kFlags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
  const int status =
      sqlite3_create_function_v2(db.getHandle(), "trim_whitespace", 1, kFlags, nullptr,
                                 trim_whitespace_function, nullptr, nullptr, nullptr);
  if (status != SQLITE_OK) throw SQLite::Exception(db.getHandle(), status);
}

}  // namespace kalvento::core::database
