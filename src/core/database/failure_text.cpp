/*
 * Recognises a busy database by the exception's own type and SQLite error code, and swaps its
 * message for one fixed text.
 */
#include "core/database/failure_text.h"

#include <SQLiteCpp/Exception.h>
#include <sqlite3.h>

#include "core/database/connection.h"

namespace kalvento::core::database {

bool is_busy_failure(const std::exception& error) {
  if (dynamic_cast<const PoolTimeout*>(&error) != nullptr) return true;
  const auto* sqlite = dynamic_cast<const SQLite::Exception*>(&error);
  // Errors nested inside another exception are not searched, so a wrapped busy error keeps its
  // wrapper's text.
  return sqlite != nullptr &&
         (sqlite->getErrorCode() == SQLITE_BUSY || sqlite->getErrorCode() == SQLITE_LOCKED);
}

std::string failure_text(const std::exception& error) {
  return is_busy_failure(error) ? kBusyText : error.what();
}

}  // namespace kalvento::core::database
