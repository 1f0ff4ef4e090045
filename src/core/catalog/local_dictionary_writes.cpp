/*
 * Runs the inserts, lookups and reactivations of the dictionary tables as kept statements on a
 * borrowed connection. A call picks its statement slot through prepared(), hands it to bound() for
 * a reset and fresh values, and then either executes it or reads one id from it. The conflict form
 * decides whether a write tries the insert first or the lookup first, and that in turn decides how
 * the id can be learned. Lookups copy their result out and finish before the next statement runs.
 */
#include "core/catalog/local_dictionary_writes.h"

#include <array>
#include <stdexcept>

#include "core/database/sql_values.h"

namespace kalvento::core::catalog {
namespace {

// A new row gets the same time in both date columns. On a conflict, created_at is not in the SET
// list, so a revived brand keeps its first date. The word excluded names the row the insert tried
// to write.
constexpr const char* kUpsertBrand = R"(
  INSERT INTO local_brands (name, normalized_name, is_active, created_at, updated_at)
  VALUES (?1, ?2, 1, ?3, ?3)
  ON CONFLICT (normalized_name) DO UPDATE
    SET name = excluded.name, is_active = 1, updated_at = excluded.updated_at)";

constexpr const char* kInsertBrand = R"(
  INSERT INTO local_brands (name, normalized_name, is_active, created_at, updated_at)
  VALUES (?1, ?2, 1, ?3, ?3)
  ON CONFLICT (normalized_name) DO NOTHING)";

constexpr const char* kFindBrand = "SELECT id FROM local_brands WHERE normalized_name = ?1";

// RETURNING gives the id of the inserted or the updated row alike, so no second lookup is needed.
// SQLite makes all the changes in the first step, before it hands out the row, so reading one row
// and resetting completes the write.
constexpr const char* kUpsertCategory = R"(
  INSERT INTO local_categories
    (parent_id, name, full_path, normalized_path, is_active, created_at, updated_at)
  VALUES (?1, ?2, ?3, ?4, 1, ?5, ?5)
  ON CONFLICT (normalized_path) DO UPDATE
    SET parent_id = excluded.parent_id, name = excluded.name, full_path = excluded.full_path,
        is_active = 1, updated_at = excluded.updated_at
  RETURNING id)";

constexpr const char* kInsertCategory = R"(
  INSERT INTO local_categories
    (parent_id, name, full_path, normalized_path, is_active, created_at, updated_at)
  VALUES (?1, ?2, ?3, ?4, 1, ?5, ?5)
  ON CONFLICT (normalized_path) DO NOTHING)";

constexpr const char* kFindCategory = "SELECT id FROM local_categories WHERE normalized_path = ?1";

// normalized_path is not set because the row was found by that very key and so already holds it.
constexpr const char* kReactivateCategory = R"(
  UPDATE local_categories
  SET parent_id = ?1, name = ?2, full_path = ?3, is_active = 1, updated_at = ?4
  WHERE id = ?5)";

constexpr const char* kUpsertOption = R"(
  INSERT INTO local_options (name, normalized_name, is_active, created_at, updated_at)
  VALUES (?1, ?2, 1, ?3, ?3)
  ON CONFLICT (normalized_name) DO UPDATE
    SET name = excluded.name, is_active = 1, updated_at = excluded.updated_at)";

constexpr const char* kFindOption = "SELECT id FROM local_options WHERE normalized_name = ?1";

// The conflict is on the pair, so the same value key can exist once under each option: "red" under
// option 1 does not meet "red" under option 2.
constexpr const char* kUpsertOptionValue = R"(
  INSERT INTO local_option_values
    (option_id, value, normalized_value, is_active, created_at, updated_at)
  VALUES (?1, ?2, ?3, 1, ?4, ?4)
  ON CONFLICT (option_id, normalized_value) DO UPDATE
    SET value = excluded.value, is_active = 1, updated_at = excluded.updated_at)";

// The column is the constant 1, not an id. Only the presence of a row means anything to the
// caller.
constexpr const char* kFindOptionValue =
    "SELECT 1 FROM local_option_values WHERE option_id = ?1 AND normalized_value = ?2";

// By DictionaryTable.
constexpr std::array<const char*, 4> kReactivate = {
    "UPDATE local_brands SET is_active = 1, updated_at = ?2 WHERE id = ?1 AND is_active = 0",
    "UPDATE local_categories SET is_active = 1, updated_at = ?2 WHERE id = ?1 AND is_active = 0",
    "UPDATE local_options SET is_active = 1, updated_at = ?2 WHERE id = ?1 AND is_active = 0",
    "UPDATE local_option_values SET is_active = 1, updated_at = ?2 WHERE id = ?1 AND is_active = 0",
};

// A kept statement is reset before each use without throwing: a use that failed (a record the
// import then counts as failed) leaves its error on the statement, and the next use is a new one.
template <typename... Values>
SQLite::Statement& bound(SQLite::Statement& statement, const Values&... values) {
  // Returning the same statement lets a call be chained straight into exec() or first_id(). The
  // values go in the order of the numbered parameters, so each call lists them as its SQL text
  // does.
  statement.tryReset();
  database::bind_values(statement, values...);
  return statement;
}

// The id in the first row, or none; the statement is finished, so it holds back no commit.
std::optional<std::int64_t> first_id(SQLite::Statement& statement) {
  std::optional<std::int64_t> id;
  // The id is copied out before the reset, because column values are no longer readable once the
  // statement is rewound.
  if (statement.executeStep()) id = statement.getColumn(0).getInt64();
  statement.tryReset();
  return id;
}

// For callers that have just written the key, a missing row is an error and not an answer, so this
// throws where first_id() returns none.
std::int64_t one_id(SQLite::Statement& statement) {
  const std::optional<std::int64_t> id = first_id(statement);
  if (!id) database::throw_row_not_found();
  return *id;
}

}  // namespace

// Only a reference is kept, so the connection has to outlive the writer and its statements.
LocalDictionaryWriter::LocalDictionaryWriter(SQLite::Database& db) : db_(db) {}

SQLite::Statement& LocalDictionaryWriter::prepared(std::optional<SQLite::Statement>& statement,
                                                   const char* sql) {
  // The SQL text counts only on the first call for a slot; later calls return the kept statement
  // whatever text they pass. Each slot must therefore go with one SQL constant throughout.
  if (!statement) statement.emplace(db_, sql);
  return *statement;
}

std::int64_t LocalDictionaryWriter::write_brand(const std::string& name, const std::string& key,
                                                const std::string& now,
                                                DictionaryConflict conflict) {
  if (conflict == DictionaryConflict::FindThenReactivate) {
    throw std::logic_error("a local brand is not written by FindThenReactivate");
  }
  // The id is looked up by key because an upsert that ends as an update does not change SQLite's
  // last insert rowid, which would still name some earlier insert.
  if (conflict == DictionaryConflict::Reactivate) {
    save_brand(name, key, now);
    return one_id(bound(prepared(brand_find_, kFindBrand), key));
  }
  // The insert may do nothing here, and then the last insert rowid says nothing about this brand.
  // The lookup answers for a new row and for an old one.
  if (conflict == DictionaryConflict::Keep) {
    bound(prepared(brand_insert_, kInsertBrand), name, key, now).exec();
    return one_id(bound(prepared(brand_find_, kFindBrand), key));
  }
  // Only FindThenInsert gets this far. A hit returns without a write; after a miss the insert adds
  // the row, and its rowid is the answer as long as no other insert comes between the two calls.
  if (const auto id = first_id(bound(prepared(brand_find_, kFindBrand), key))) return *id;
  bound(prepared(brand_insert_, kInsertBrand), name, key, now).exec();
  return db_.getLastInsertRowid();
}

void LocalDictionaryWriter::save_brand(const std::string& name, const std::string& key,
                                       const std::string& now) {
  bound(prepared(brand_upsert_, kUpsertBrand), name, key, now).exec();
}

std::int64_t LocalDictionaryWriter::write_category(const LocalCategoryEntry& category,
                                                   const std::string& now,
                                                   DictionaryConflict conflict) {
  if (conflict == DictionaryConflict::Reactivate) {
    return one_id(bound(prepared(category_upsert_, kUpsertCategory), category.parent_id,
                        category.name, category.full_path, category.key, now));
  }
  // Shared by two orders of work: Keep runs it before the lookup, the lookup-first forms only
  // after a miss.
  auto insert = [&] {
    bound(prepared(category_insert_, kInsertCategory), category.parent_id, category.name,
          category.full_path, category.key, now)
        .exec();
  };
  // The reference stays good while other slots are filled, since each statement lives in its own
  // member.
  SQLite::Statement& find = prepared(category_find_, kFindCategory);
  if (conflict == DictionaryConflict::Keep) {
    insert();
    return one_id(bound(find, category.key));
  }
  // first_id() has already finished the lookup here, so the update does not run against an open
  // read of the same row. With FindThenInsert the inner condition is false and the found row is
  // returned unchanged.
  if (const auto id = first_id(bound(find, category.key))) {
    if (conflict == DictionaryConflict::FindThenReactivate) {
      bound(prepared(category_update_, kReactivateCategory), category.parent_id, category.name,
            category.full_path, now, *id)
          .exec();
    }
    return *id;
  }
  insert();
  return db_.getLastInsertRowid();
}

std::int64_t LocalDictionaryWriter::write_option(const std::string& name, const std::string& key,
                                                 const std::string& now) {
  bound(prepared(option_upsert_, kUpsertOption), name, key, now).exec();
  // The option upsert has no RETURNING clause, so the id is read by key, which works for a new and
  // for a revived option.
  return one_id(bound(prepared(option_find_, kFindOption), key));
}

void LocalDictionaryWriter::write_option_value(std::int64_t option_id, const std::string& value,
                                               const std::string& key, const std::string& now) {
  bound(prepared(option_value_upsert_, kUpsertOptionValue), option_id, value, key, now).exec();
}

std::optional<std::int64_t> LocalDictionaryWriter::find_brand(const std::string& key) {
  return first_id(bound(prepared(brand_find_, kFindBrand), key));
}

std::optional<std::int64_t> LocalDictionaryWriter::find_category(const std::string& key) {
  return first_id(bound(prepared(category_find_, kFindCategory), key));
}

std::optional<std::int64_t> LocalDictionaryWriter::find_option(const std::string& key) {
  return first_id(bound(prepared(option_find_, kFindOption), key));
}

bool LocalDictionaryWriter::holds_option_value(std::int64_t option_id, const std::string& key) {
  // An existing value yields the constant 1 as its "id", so only has_value() is used and the
  // number is dropped.
  return first_id(bound(prepared(option_value_find_, kFindOptionValue), option_id, key))
      .has_value();
}

void LocalDictionaryWriter::reactivate(DictionaryTable table, std::int64_t id,
                                       const std::string& now) {
  // The enumerator's position selects both the slot and the SQL text: Options is 2 and reaches the
  // local_options update. Reordering the enum means reordering the array as well. The SQL matches
  // passive rows only, so an active row keeps its date.
  const auto index = static_cast<std::size_t>(table);
  bound(prepared(reactivations_[index], kReactivate[index]), id, now).exec();
}

}  // namespace kalvento::core::catalog
