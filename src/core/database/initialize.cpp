/*
 * Opens a profile database in stages whose order matters: connect, migrate, then build the indexes
 * and run the registered upgrades, which find the tables already migrated. A failed stage is
 * rethrown as DatabaseInitError, whose kind tells a migration failure from the rest. The upgrades
 * sit in one process-wide list behind a lock.
 */
#include "core/database/initialize.h"

#include <fmt/format.h>

#include <algorithm>
#include <exception>
#include <mutex>
#include <vector>

#include "core/database/migrations.h"
#include "core/database/workload_indexes.h"

namespace kalvento::core::database {
namespace {

std::string init_error_text(DatabaseInitError::Kind kind, const std::string& cause_text) {
  return kind == DatabaseInitError::Kind::Database ? fmt::format("database error: {}", cause_text)
                                                   : fmt::format("migration error: {}", cause_text);
}

class FileUpgrades {
 public:
  void add(FileUpgrade upgrade) {
    std::lock_guard guard(lock_);
    if (std::find(upgrades_.begin(), upgrades_.end(), upgrade) == upgrades_.end()) {
      upgrades_.push_back(upgrade);
    }
  }

  std::vector<FileUpgrade> all() const {
    // Hands out a copy, so the lock is free again while the upgrades run.
    std::lock_guard guard(lock_);
    return upgrades_;
  }

 private:
  mutable std::mutex lock_;
  std::vector<FileUpgrade> upgrades_;
};

FileUpgrades& file_upgrades() {
  // Built at the first call, so a registration made during static initialisation finds the list
  // ready, whatever the order of the source files.
  static FileUpgrades upgrades;
  return upgrades;
}

}  // namespace

void register_file_upgrade(FileUpgrade upgrade) { file_upgrades().add(upgrade); }

DatabaseInitError::DatabaseInitError(Kind kind, const std::string& cause_text)
    : std::runtime_error(init_error_text(kind, cause_text)), kind_(kind) {}

PoolHandle initialize(const std::filesystem::path& path) {
  PoolHandle pool;
  try {
    pool = connection::connect(path);
  } catch (const std::exception& error) {
    std::throw_with_nested(DatabaseInitError(DatabaseInitError::Kind::Database, error.what()));
  }
  try {
    migrations::run(pool);
  } catch (const migrations::MigrateError& error) {
    std::throw_with_nested(DatabaseInitError(DatabaseInitError::Kind::Migration, error.what()));
  }
  try {
    PooledConnection connection = pool->acquire();
    create_workload_indexes(*connection);
    for (const FileUpgrade upgrade : file_upgrades().all()) upgrade(*connection);
  } catch (const std::exception& error) {
    std::throw_with_nested(DatabaseInitError(DatabaseInitError::Kind::Database, error.what()));
  }
  return pool;
}

}  // namespace kalvento::core::database
