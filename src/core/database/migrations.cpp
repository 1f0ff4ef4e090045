/*
 * Brings a database up to a list of migrations and keeps the record of them in _schema_migrations.
 * A run takes the file's lock, then one connection, compares the recorded rows with the list and
 * applies what is missing, each migration in its own transaction. Unfinished rows and unknown
 * versions stop the run before anything is applied. A changed checksum is met only while walking
 * the list, so missing versions before it may already be committed.
 */
#include "core/database/migrations.h"

#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>
#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <mutex>
#include <string>

#include "core/database/embedded_migrations.h"

namespace kalvento::core::database::migrations {
namespace {

using Checksum = std::array<unsigned char, 48>;

constexpr const char* kCreateBookkeeping = R"sql(
CREATE TABLE IF NOT EXISTS _schema_migrations (
  version BIGINT PRIMARY KEY,
  description TEXT NOT NULL,
  installed_on TIMESTAMP NOT NULL DEFAULT CURRENT_TIMESTAMP,
  success BOOLEAN NOT NULL,
  checksum BLOB NOT NULL,
  execution_time BIGINT NOT NULL
))sql";

constexpr const char* kFirstUnfinished = R"sql(
SELECT version FROM _schema_migrations WHERE success = false ORDER BY version LIMIT 1)sql";

constexpr const char* kRecorded = R"sql(
SELECT version, checksum FROM _schema_migrations ORDER BY version)sql";

// The row commits together with the migration's own changes, hence success is TRUE from the start.
// The -1 stands until the duration is written after the commit.
constexpr const char* kRecord = R"sql(
INSERT INTO _schema_migrations (version, description, success, checksum, execution_time)
VALUES (?1, ?2, TRUE, ?3, -1))sql";

constexpr const char* kRecordDuration = R"sql(
UPDATE _schema_migrations SET execution_time = ?1 WHERE version = ?2)sql";

unsigned char hex_digit(char c) {
  if (c >= '0' && c <= '9') return static_cast<unsigned char>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<unsigned char>(c - 'a' + 10);
  throw std::logic_error("embedded migration checksum is not lower-case hexadecimal");
}

Checksum checksum_from_hex(std::string_view hex) {
  Checksum bytes{};
  // Checked first, so that the loop below can read up to hex[95] without leaving the text.
  if (hex.size() != bytes.size() * 2) {
    throw std::logic_error("embedded migration checksum is not 96 hexadecimal digits");
  }
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // Two digits make one byte, the high half first: "3f" gives 3 << 4 | 15 = 63.
    bytes[i] = static_cast<unsigned char>(hex_digit(hex[2 * i]) << 4 | hex_digit(hex[2 * i + 1]));
  }
  return bytes;
}

std::vector<Migration> load_embedded() {
  std::vector<Migration> list;
  for (std::size_t i = 0; i < kEmbeddedMigrationCount; ++i) {
    const EmbeddedMigration& entry = kEmbeddedMigrations[i];
    list.push_back(
        {entry.version, entry.description, entry.sql, checksum_from_hex(entry.sha384_hex)});
  }
  return list;
}

// One lock per database file: two pools on one file that migrate at the same moment would both
// try to apply the same missing version.
std::shared_ptr<std::mutex> run_lock_for(const std::filesystem::path& path) {
  // Guards the map alone and is held briefly; the lock of a file is taken later by run. Entries
  // stay for the life of the process.
  static std::mutex registry_mutex;
  static std::map<std::filesystem::path, std::shared_ptr<std::mutex>> locks;
  std::error_code error;
  // Different spellings of one path, through ".." or a symbolic link, must lead to the same lock.
  // The weak form also accepts a file that does not exist yet.
  std::filesystem::path key = std::filesystem::weakly_canonical(path, error);
  if (error) key = std::filesystem::absolute(path);
  std::lock_guard guard(registry_mutex);
  auto& lock = locks[key];
  if (!lock) lock = std::make_shared<std::mutex>();
  return lock;
}

// A view into the migration's own array, valid only as long as that migration lives.
std::string_view checksum_bytes(const Migration& migration) {
  return {reinterpret_cast<const char*>(migration.checksum.data()), migration.checksum.size()};
}

void apply(SQLite::Database& db, const Migration& migration) {
  const auto started = std::chrono::steady_clock::now();
  {
    // IMMEDIATE takes the write lock at the start instead of at the first write. Leaving the block
    // without commit rolls back both the migration and its row.
    SQLite::Transaction transaction(db, SQLite::TransactionBehavior::IMMEDIATE);
    try {
      db.exec(std::string(migration.sql));
    } catch (const std::exception& error) {
      throw MigrateError(
          fmt::format("while executing migration {}: {}", migration.version, error.what()));
    }
    SQLite::Statement record(db, kRecord);
    record.bind(1, migration.version);
    record.bind(2, std::string(migration.description));
    const std::string_view checksum = checksum_bytes(migration);
    record.bind(3, checksum.data(), static_cast<int>(checksum.size()));
    record.exec();
    transaction.commit();
  }
  // Measured after the commit so that its cost counts too, which is why the duration needs an
  // UPDATE of its own. If that update fails, the run stops, but the migration stays applied and
  // recorded.
  const auto elapsed = std::chrono::duration_cast<std::chrono::nanoseconds>(
      std::chrono::steady_clock::now() - started);
  SQLite::Statement duration(db, kRecordDuration);
  duration.bind(1, static_cast<std::int64_t>(elapsed.count()));
  duration.bind(2, migration.version);
  duration.exec();
}

void run_on(SQLite::Database& db, std::span<const Migration> migrations) {
  db.exec(kCreateBookkeeping);

  SQLite::Statement unfinished(db, kFirstUnfinished);
  if (unfinished.executeStep()) {
    throw MigrateError(
        fmt::format("migration {} is partially applied; fix it and remove its row from the "
                    "_schema_migrations table",
                    unfinished.getColumn(0).getInt64()));
  }

  std::map<std::int64_t, std::string> recorded;
  SQLite::Statement rows(db, kRecorded);
  while (rows.executeStep()) {
    recorded.emplace(rows.getColumn(0).getInt64(), rows.getColumn(1).getString());
  }

  // A database that records 1, 2 and 3 is refused by a list that ends at 2, since its schema holds
  // changes this list does not know.
  for (const auto& entry : recorded) {
    const bool known = std::any_of(migrations.begin(), migrations.end(),
                                   [&](const Migration& m) { return m.version == entry.first; });
    if (!known) {
      throw MigrateError(fmt::format(
          "migration {} was previously applied but is missing in the resolved migrations",
          entry.first));
    }
  }

  // A gap is filled even behind later versions: with 1 and 3 recorded and 1, 2, 3 listed, only 2
  // is applied.
  for (const Migration& migration : migrations) {
    const auto found = recorded.find(migration.version);
    if (found == recorded.end()) {
      apply(db, migration);
    } else if (found->second != checksum_bytes(migration)) {
      throw MigrateError(fmt::format("migration {} was previously applied but has been modified",
                                     migration.version));
    }
  }
}

}  // namespace

std::span<const Migration> embedded() {
  // Loaded once, at the first call; the returned span stays valid because the list lives until the
  // program ends.
  static const std::vector<Migration> list = load_embedded();
  return list;
}

void run(const PoolHandle& pool, std::span<const Migration> migrations) {
  // Taken before a connection is acquired, so a caller waiting for its turn holds none from the
  // pool.
  const std::shared_ptr<std::mutex> file_lock = run_lock_for(pool->path());
  std::lock_guard guard(*file_lock);
  try {
    PooledConnection db = pool->acquire();
    run_on(*db, migrations);
  } catch (const MigrateError&) {
    throw;
  } catch (const std::exception& error) {
    throw MigrateError(fmt::format("while executing migrations: {}", error.what()));
  }
}

void run(const PoolHandle& pool) { run(pool, embedded()); }

}  // namespace kalvento::core::database::migrations
