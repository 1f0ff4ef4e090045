/*
 * Opens a profile database file and runs a chosen range of the embedded migrations on it.
 */
#include "support/profile_migrations.h"

#include <SQLiteCpp/Transaction.h>

#include <string>

#include "core/database/embedded_migrations.h"

namespace kalvento::testing {

SQLite::Database open_profile_file(const std::filesystem::path& file) {
  SQLite::Database db(file, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
  // SQLite keeps this setting per connection, not in the file, so each open has to set it again.
  db.exec("PRAGMA foreign_keys = ON");
  return db;
}

void apply_profile_migrations(SQLite::Database& db, std::int64_t first, std::int64_t last) {
  using core::database::kEmbeddedMigrationCount;
  using core::database::kEmbeddedMigrations;
  for (std::size_t i = 0; i < kEmbeddedMigrationCount; ++i) {
    const auto& migration = kEmbeddedMigrations[i];
    // Both ends are included: 3 and 5 run versions 3, 4 and 5.
    if (migration.version < first || migration.version > last) continue;
    // If the script throws, the destructor rolls it back; scripts committed before it stay.
    SQLite::Transaction transaction(db);
    db.exec(std::string(migration.sql));
    transaction.commit();
  }
}

}  // namespace kalvento::testing
