#include "core/catalog/dictionary_key_upgrade.h"

#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>
#include <fmt/format.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/catalog/dictionary_text.h"

namespace kalvento::core::catalog {
namespace {

// The file's user_version once its dictionary keys follow the current rule. The recorded
// migrations stay those of the schema, so the mark is kept outside them.
constexpr int kDictionaryKeysUpgraded = 1;

// A table whose rows are keyed by `dictionary_key` of one text column.
struct KeyedTable {
  std::string_view table;
  std::string_view text;
  std::string_view key;
};

constexpr std::array<KeyedTable, 5> kKeyedTables{{
    {"local_brands", "name", "normalized_name"},
    {"local_categories", "full_path", "normalized_path"},
    {"local_options", "name", "normalized_name"},
    {"local_option_values", "value", "normalized_value"},
    {"marketplace_brands", "name", "normalized_name"},
}};

int user_version(SQLite::Database& db) { return db.execAndGet("PRAGMA user_version").getInt(); }

// Rows are taken in id order, so of two old rows that meet under the current key the older one
// takes it. OR IGNORE leaves a row whose current key another row holds as it is; a row without a
// key is no row of an older rule and is left alone too. Names are the fixed texts above.
void upgrade_keys(SQLite::Database& db, const KeyedTable& keyed) {
  SQLite::Statement select(db, fmt::format("SELECT id, {}, {} FROM {} WHERE {} IS NOT NULL "
                                           "ORDER BY id",
                                           keyed.text, keyed.key, keyed.table, keyed.key));
  std::vector<std::pair<std::int64_t, std::string>> stale;
  while (select.executeStep()) {
    std::string key = dictionary_key(select.getColumn(1).getString());
    if (key != select.getColumn(2).getString()) {
      stale.emplace_back(select.getColumn(0).getInt64(), std::move(key));
    }
  }
  SQLite::Statement update(
      db, fmt::format("UPDATE OR IGNORE {} SET {} = ?1 WHERE id = ?2", keyed.table, keyed.key));
  for (const auto& [id, key] : stale) {
    update.reset();
    update.bind(1, key);
    update.bind(2, id);
    update.exec();
  }
}

}  // namespace

void upgrade_dictionary_keys(SQLite::Database& db) {
  if (user_version(db) >= kDictionaryKeysUpgraded) return;
  SQLite::Transaction transaction(db, SQLite::TransactionBehavior::IMMEDIATE);
  // Another opener of the same file may have done it while this one waited for the lock.
  if (user_version(db) >= kDictionaryKeysUpgraded) return;
  for (const KeyedTable& keyed : kKeyedTables) upgrade_keys(db, keyed);
  db.exec(fmt::format("PRAGMA user_version = {}", kDictionaryKeysUpgraded));
  transaction.commit();
}

}  // namespace kalvento::core::catalog
