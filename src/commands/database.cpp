/*
 * Reports the state of the running profile's SQLite database through a single command. The body
 * borrows one pooled connection, runs two scalar queries on it and answers with their results
 * beside the profile's database path and the application's own.
 */
#include "commands/database.h"

#include <SQLiteCpp/Statement.h>

namespace kalvento::commands {

namespace {

ordered_json database_status(const CommandContext& context, const json&) {
  core::database::PooledConnection db = context.profile.db->acquire();
  // The "ready" status below is a constant that is reached only if both queries succeed: SQLiteCpp
  // throws on a failed one, for instance when the suppliers table does not exist.
  const std::string mode = db->execAndGet("PRAGMA journal_mode").getString();
  const std::int64_t supplier_count = db->execAndGet("SELECT COUNT(*) FROM suppliers").getInt64();
  return ordered_json{{"engine", "sqlite"},
                      {"mode", mode},
                      {"status", "ready"},
                      {"path", context.profile.database_path.string()},
                      {"app_db_path", context.state.app_db_path().string()},
                      {"supplier_count", supplier_count}};
}

}  // namespace

std::vector<CommandSpec> database_commands() {
  constexpr std::string_view kModule = "database";
  return {
      {"database_status", kModule, {}, database_status},
  };
}

}  // namespace kalvento::commands
