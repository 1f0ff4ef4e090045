#include "core/database/initialize.h"

#include <fmt/format.h>

#include <exception>

#include "core/catalog/dictionary_key_upgrade.h"
#include "core/database/migrations.h"
#include "core/database/workload_indexes.h"

namespace kalvento::core::database {
namespace {

std::string init_error_text(DatabaseInitError::Kind kind, const std::string& cause_text) {
  return kind == DatabaseInitError::Kind::Database ? fmt::format("database error: {}", cause_text)
                                                   : fmt::format("migration error: {}", cause_text);
}

}  // namespace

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
    catalog::upgrade_dictionary_keys(*connection);
  } catch (const std::exception& error) {
    std::throw_with_nested(DatabaseInitError(DatabaseInitError::Kind::Database, error.what()));
  }
  return pool;
}

}  // namespace kalvento::core::database
