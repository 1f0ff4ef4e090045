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

// Opens a new pool on a profile database (creating the file when missing), applies every
// embedded migration the file has not recorded yet, then creates the workload indexes it lacks
// and moves dictionary rows of an older key rule to the current one (upgrade_dictionary_keys).
PoolHandle initialize(const std::filesystem::path& path);

}  // namespace kalvento::core::database
