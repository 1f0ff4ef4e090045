#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

#include "core/database/connection.h"

namespace kalvento::core::database {

// Opening or migrating a profile database failed. The lower-layer error is nested inside.
class DatabaseInitError : public std::runtime_error {
 public:
  enum class Kind { Database, Migration };

  DatabaseInitError(Kind kind, const std::string& cause_text);

  Kind kind() const { return kind_; }

 private:
  Kind kind_;
};

// A step that brings the rows of an opened profile database up to the current rules of a room
// above the storage room, such as a key rule that changed; it keeps its own mark of having run.
using FileUpgrade = void (*)(SQLite::Database& db);

// Adds an upgrade that initialize runs on every profile database it opens, in the order added.
// The rooms add theirs at start-up, before the first profile database is opened; adding one a
// second time keeps the first.
void register_file_upgrade(FileUpgrade upgrade);

// Opens a new pool on a profile database (creating the file when missing), applies every
// embedded migration the file has not recorded yet, then creates the workload indexes it lacks
// and runs the registered file upgrades.
PoolHandle initialize(const std::filesystem::path& path);

}  // namespace kalvento::core::database
