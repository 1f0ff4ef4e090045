#pragma once

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace kalvento::core::catalog {

// What a write of the local dictionary does when a row already holds its key. The forms that meet
// the key inside the insert spend a number of the table's AUTOINCREMENT sequence even when they
// insert nothing; the forms that look the key up first spend none. Each caller keeps the form it
// has always used, so that the ids the dictionary hands out stay what they were.
enum class DictionaryConflict {
  // Insert; the row that holds the key takes the written text, becomes active and is dated now.
  Reactivate,
  // Look the key up; the found row is rewritten as by Reactivate, else a row is inserted.
  FindThenReactivate,
  // Insert; the row that holds the key stays as it is, active or not.
  Keep,
  // Look the key up; the found row stays as it is, active or not, else a row is inserted.
  FindThenInsert,
};

// The four tables of the local dictionary.
enum class DictionaryTable { Brands, Categories, Options, OptionValues };

// A local category as written: `full_path` is its levels joined by " > ", or a text taken whole;
// `key` is the caller's key of that path.
struct LocalCategoryEntry {
  std::optional<std::int64_t> parent_id;
  std::string name;
  std::string full_path;
  std::string key;
};

// The one writer of new and reactivated rows of the local dictionary (brands, categories, options
// and option values), on the caller's connection and inside the caller's transaction. Every text
// comes with its key, made by the dictionary's one rule (dictionary_text.h). A statement is
// prepared on its first use and kept, so one writer serves a whole import; each is reset after its
// use, so none holds back a commit.
class LocalDictionaryWriter {
 public:
  explicit LocalDictionaryWriter(SQLite::Database& db);

  // Answers the brand's id. Brands are never written by FindThenReactivate: that form belongs to
  // the level-by-level writing of category trees, and asking it of a brand throws a logic error.
  std::int64_t write_brand(const std::string& name, const std::string& key, const std::string& now,
                           DictionaryConflict conflict);
  // Writes the brand by Reactivate without reading its id back: the dictionary's own save and the
  // Trendyol transfer, which writes every brand of the marketplace, need none.
  void save_brand(const std::string& name, const std::string& key, const std::string& now);
  // Answers the category's id. Reactivate and FindThenReactivate also move the row under the
  // entry's parent and give it the entry's name and path.
  std::int64_t write_category(const LocalCategoryEntry& category, const std::string& now,
                              DictionaryConflict conflict);
  // Options and option values are always written by Reactivate. Answers the option's id.
  std::int64_t write_option(const std::string& name, const std::string& key,
                            const std::string& now);
  void write_option_value(std::int64_t option_id, const std::string& value, const std::string& key,
                          const std::string& now);

  // The row that holds the key, active or not; for values, whether one of the option does.
  std::optional<std::int64_t> find_brand(const std::string& key);
  std::optional<std::int64_t> find_category(const std::string& key);
  std::optional<std::int64_t> find_option(const std::string& key);
  bool holds_option_value(std::int64_t option_id, const std::string& key);

  // Makes a passive row active and dates it now; its texts and key stay as they are.
  void reactivate(DictionaryTable table, std::int64_t id, const std::string& now);

 private:
  SQLite::Statement& prepared(std::optional<SQLite::Statement>& statement, const char* sql);

  SQLite::Database& db_;
  std::optional<SQLite::Statement> brand_upsert_;
  std::optional<SQLite::Statement> brand_insert_;
  std::optional<SQLite::Statement> brand_find_;
  std::optional<SQLite::Statement> category_upsert_;
  std::optional<SQLite::Statement> category_insert_;
  std::optional<SQLite::Statement> category_find_;
  std::optional<SQLite::Statement> category_update_;
  std::optional<SQLite::Statement> option_upsert_;
  std::optional<SQLite::Statement> option_find_;
  std::optional<SQLite::Statement> option_value_upsert_;
  std::optional<SQLite::Statement> option_value_find_;
  std::array<std::optional<SQLite::Statement>, 4> reactivations_;  // by DictionaryTable
};

}  // namespace kalvento::core::catalog
