/*
 * Checks how the shared dictionary writer treats a key that already belongs to an inactive row,
 * for each conflict mode that brands and categories accept. Each case resets the table, writes
 * over the existing key, then writes a fresh key. The first write shows whether the row was
 * rewritten or kept, and the id of the second shows whether the first used up an id.
 */
#include "core/catalog/local_dictionary_writes.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "support/catalog_commands.h"

namespace kalvento::core::catalog {
namespace {

// A fixed time handed to the writer, so rewritten rows can be compared exactly; existing rows
// carry "t" instead.
constexpr const char* kNow = "2024-03-01T10:00:00+00:00";

class LocalDictionaryWritesTest : public kalvento::testing::CatalogCommandsTest {
 protected:
  // The connection is held for the whole test because the writers work on it by reference.
  LocalDictionaryWritesTest() : connection_(profile().db->acquire()) {}

  // The table holds only `row`, and its sequence stands at that row's id.
  void only(const std::string& table, const std::string& row) {
    // SQLite remembers the highest AUTOINCREMENT id in sqlite_sequence even after rows are
    // deleted. Without clearing it, the ids expected in one case would depend on the cases before
    // it.
    exec("DELETE FROM " + table + "; DELETE FROM sqlite_sequence WHERE name = '" + table +
         "'; INSERT INTO " + table + " " + row);
  }

  database::PooledConnection connection_;
};

TEST_F(LocalDictionaryWritesTest, BrandConflictsRewriteOrKeepTheRowAndSpendAnIdOrNot) {
  // With id 1 taken, Reactivate and Keep spend id 2 on the conflicting insert, so the next brand
  // gets 3. FindThenInsert looks for the key first and leaves 2 free.
  const struct {
    DictionaryConflict conflict;
    std::string row;       // the passive row of the key after "Deniz" was written under it
    std::int64_t next_id;  // the id of the next new brand
  } cases[] = {
      {DictionaryConflict::Reactivate, std::string("Deniz|1|") + kNow, 3},
      {DictionaryConflict::Keep, "DENIZ|0|t", 3},
      {DictionaryConflict::FindThenInsert, "DENIZ|0|t", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.conflict));
    only("local_brands", R"((id, name, normalized_name, is_active, created_at, updated_at)
                            VALUES (1, 'DENIZ', 'deniz', 0, 't', 't'))");
    LocalDictionaryWriter writer(*connection_);
    // The id of the existing row is returned in each mode, even when its texts are kept.
    EXPECT_EQ(writer.write_brand("Deniz", "deniz", kNow, c.conflict), 1);
    EXPECT_EQ(row("SELECT name, is_active, updated_at FROM local_brands WHERE id = 1"), c.row);
    EXPECT_EQ(writer.write_brand("Kuzey", "kuzey", kNow, DictionaryConflict::FindThenInsert),
              c.next_id);
  }
  // Brands do not support this mode; it throws instead of falling back to another one.
  EXPECT_THROW(LocalDictionaryWriter(*connection_)
                   .write_brand("Deniz", "deniz", kNow, DictionaryConflict::FindThenReactivate),
               std::logic_error);
}

TEST_F(LocalDictionaryWritesTest, CategoryConflictsRewriteOrKeepTheRowAndSpendAnIdOrNot) {
  // A rewritten row takes the new parent, texts, active flag and time together; a kept row retains
  // its old parent and stays inactive.
  const std::string moved = std::string("1|Elbise|Giyim > Elbise|1|") + kNow;
  const std::string kept = "NULL|ELBISE|GIYIM > ELBISE|0|t";
  const struct {
    DictionaryConflict conflict;
    std::string row;       // the passive row of the key after the entry was written under it
    std::int64_t next_id;  // the id of the next new category
  } cases[] = {
      {DictionaryConflict::Reactivate, moved, 4},
      {DictionaryConflict::FindThenReactivate, moved, 3},
      {DictionaryConflict::Keep, kept, 4},
      {DictionaryConflict::FindThenInsert, kept, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.conflict));
    only("local_categories", R"(
      (id, parent_id, name, full_path, normalized_path, is_active, created_at, updated_at)
      VALUES (1, NULL, 'Giyim', 'Giyim', 'giyim', 1, 't', 't'),
             (2, NULL, 'ELBISE', 'GIYIM > ELBISE', 'giyim > elbise', 0, 't', 't'))");
    LocalDictionaryWriter writer(*connection_);
    EXPECT_EQ(
        writer.write_category({1, "Elbise", "Giyim > Elbise", "giyim > elbise"}, kNow, c.conflict),
        2);
    EXPECT_EQ(row("SELECT parent_id, name, full_path, is_active, updated_at FROM local_categories "
                  "WHERE id = 2"),
              c.row);
    // Ids 1 and 2 are in use, so a result of 4 means the conflicting write spent id 3, and a
    // result of 3 means it found the row first.
    EXPECT_EQ(writer.write_category({std::nullopt, "Ev", "Ev", "ev"}, kNow,
                                    DictionaryConflict::FindThenInsert),
              c.next_id);
  }
}

}  // namespace
}  // namespace kalvento::core::catalog
