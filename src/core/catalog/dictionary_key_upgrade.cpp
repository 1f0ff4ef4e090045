#include "core/catalog/dictionary_key_upgrade.h"

#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>
#include <fmt/format.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/catalog/dictionary_text.h"

namespace kalvento::core::catalog {
namespace {

// The file's user_version once its dictionary keys follow the current rule. The recorded
// migrations stay those of the schema, so the mark is kept outside them. 1 marked keys folded by
// the feed matching's rule, which every writer once used.
constexpr int kDictionaryKeysUpgraded = 2;

// A table whose rows are keyed by one rule of one text column; `unique` when the key names one
// entry.
struct KeyedTable {
  std::string_view table;
  std::string_view text;
  std::string_view key;
  std::string (*rule)(std::string_view);
  bool unique;
};

const std::array<KeyedTable, 5> kKeyedTables{{
    {"local_brands", "name", "normalized_name", &dictionary_key, true},
    {"local_categories", "full_path", "normalized_path", &dictionary_key, true},
    {"local_options", "name", "normalized_name", &dictionary_key, true},
    {"local_option_values", "value", "normalized_value", &dictionary_key, true},
    {"marketplace_brands", "name", "normalized_name", &catalog_match_key, false},
}};

int user_version(SQLite::Database& db) { return db.execAndGet("PRAGMA user_version").getInt(); }

struct StaleRow {
  std::int64_t id = 0;
  std::string old_key;
  std::string key;
};

// A row without a key is no row of an older rule and is left alone. Names are the fixed texts
// above.
std::vector<StaleRow> stale_rows(SQLite::Database& db, const KeyedTable& keyed) {
  SQLite::Statement select(db, fmt::format("SELECT id, {}, {} FROM {} WHERE {} IS NOT NULL "
                                           "ORDER BY id",
                                           keyed.text, keyed.key, keyed.table, keyed.key));
  std::vector<StaleRow> stale;
  while (select.executeStep()) {
    std::string key = keyed.rule(select.getColumn(1).getString());
    std::string old_key = select.getColumn(2).getString();
    if (key != old_key) stale.push_back({select.getColumn(0).getInt64(), std::move(old_key), key});
  }
  return stale;
}

void set_key(SQLite::Statement& update, std::int64_t id, const std::string& key) {
  update.reset();
  update.bind(1, key);
  update.bind(2, id);
  update.exec();
}

// Every stale row first steps aside under its old key after a blank, which no rule makes (each
// trims), so that no stale row holds the key another one is to take; then the rows take their
// keys in id order, the older of two rows that meet under one key taking it. OR IGNORE leaves a row
// whose key another row holds where it stepped aside.
void upgrade_keys(SQLite::Database& db, const KeyedTable& keyed) {
  const std::vector<StaleRow> stale = stale_rows(db, keyed);
  SQLite::Statement update(
      db, fmt::format("UPDATE OR IGNORE {} SET {} = ?1 WHERE id = ?2", keyed.table, keyed.key));
  if (keyed.unique) {
    for (const StaleRow& row : stale) set_key(update, row.id, " " + row.old_key);
  }
  for (const StaleRow& row : stale) set_key(update, row.id, row.key);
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
