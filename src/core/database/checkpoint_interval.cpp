#include "core/database/checkpoint_interval.h"

#include <fmt/format.h>

namespace kalvento::core::database {

CheckpointInterval::CheckpointInterval(SQLite::Database& db, int pages) : db_(db) {
  db_.exec(fmt::format("PRAGMA wal_autocheckpoint = {}", pages));
}

CheckpointInterval::~CheckpointInterval() {
  try {
    // The connection goes back to its pool as every other one is.
    db_.exec(fmt::format("PRAGMA wal_autocheckpoint = {}", kDefaultPages));
  } catch (const std::exception&) {
    // Only the interval stays wider; the connection itself is sound.
  }
}

}  // namespace kalvento::core::database
