/*
 * Exercises the category tree commands: saving under a parent, moving, deleting and searching. A
 * category is held both as a parent link and as a full path text with a normalized key, and linked
 * products carry a copy of the path, so the tests check that these copies change together or, for
 * a plain save, that they deliberately do not. The fixture builds trees through the save command
 * and adds rows by SQL where the commands could not produce them. Refused operations are checked
 * by comparing snapshots of both tables.
 */
#include "core/catalog/local_categories.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <fmt/format.h>
#include <fmt/ranges.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/catalog/category_paths.h"
#include "core/catalog/dictionary_text.h"
#include "core/shared/trim.h"
#include "support/catalog_commands.h"
#include "support/json_columns.h"
#include "support/user_error_text.h"

namespace kalvento::core::catalog {
namespace {

using kalvento::testing::column;
using kalvento::testing::error_text;
using kalvento::testing::keys_of;
using nlohmann::ordered_json;
using Names = std::vector<std::string>;

class LocalCategoriesTest : public kalvento::testing::CatalogCommandsTest {
 protected:
  // Saves `name` under `parent` (0: a root) and answers the id of the row its path key names.
  std::int64_t saved(const std::string& name, std::int64_t parent = 0) {
    // The parent's path is read from the table as it is spelled now, since an earlier save in
    // other letters may have changed it.
    std::optional<std::string> parent_path;
    if (parent != 0) {
      parent_path =
          row(fmt::format("SELECT full_path FROM local_categories WHERE id = {}", parent));
    }
    save_local_category(profile(), {parent == 0 ? std::nullopt : std::optional(parent), name});
    // Rebuilds the key the command is expected to store. For "Kadın" under "Giyim" the path is
    // "Giyim > Kadın" and the key "giyim > kadın".
    const std::string key =
        dictionary_key(category_path(parent_path, shared::trim_whitespace(name)));
    // Looks the row up by key instead of scanning the answer, so the helper also works when the
    // list is capped. It reads through a connection of its own, and binding the key avoids quoting
    // it.
    SQLite::Database db(db_path().string());
    SQLite::Statement find(db, "SELECT id FROM local_categories WHERE normalized_path = ?1");
    find.bind(1, key);
    EXPECT_TRUE(find.executeStep()) << key;
    return find.getColumn(0).getInt64();
  }
  ordered_json search(std::string_view query) {
    return search_local_categories(profile().db, query);
  }
  std::int64_t linked_product(std::int64_t category_id) {
    const std::int64_t id = insert_product("Ürün");
    // Copies the category's current path into the product, as a linked product would carry it, and
    // leaves updated_at at its 2020 value so that later writes can be detected.
    exec(fmt::format(
        "UPDATE products SET local_category_id = {0}, category_path = (SELECT full_path FROM "
        "local_categories WHERE id = {0}) WHERE id = {1}",
        category_id, id));
    return id;
  }
  // Gives one line of the form parent|name|path|key|active, with NULL for a root's parent. The
  // active flag is last, which lets a test read it with back().
  std::string category(std::int64_t id) {
    return row(fmt::format(
        "SELECT parent_id, name, full_path, normalized_path, is_active FROM local_categories "
        "WHERE id = {}",
        id));
  }
  // The third field is 1 once a command has stamped the product and 0 while it still has its
  // inserted 2020 time.
  std::string product(std::int64_t id) {
    return row(fmt::format(
        "SELECT local_category_id, category_path, updated_at > '2020-01-02' FROM products WHERE "
        "id = {}",
        id));
  }
  // Covers both tables and all columns, so a partly undone move would show in either one.
  std::string tables() {
    return fmt::format("{}\n{}",
                       fmt::join(rows("SELECT * FROM local_categories ORDER BY id"), "\n"),
                       fmt::join(rows("SELECT * FROM products ORDER BY id"), "\n"));
  }
};

TEST_F(LocalCategoriesTest, SavingBuildsPathsFromActiveParentsAndUpsertsByPathKey) {
  const std::int64_t giyim = saved(" Giyim ");
  const std::int64_t kadin = saved("Kadın", giyim);
  const std::int64_t elbise = saved("Elbise", kadin);
  EXPECT_EQ(category(elbise), fmt::format("{}|Elbise|Giyim > Kadın > Elbise|giyim > kadın > "
                                          "elbise|1",
                                          kadin));
  const std::int64_t shirt = linked_product(kadin);

  // Another letter case of an existing path rewrites that row's texts and nothing else. ("KADIN"
  // would be another key: its "I" lower-cases to "i", not "ı".)
  const ordered_json list = save_local_category(profile(), {giyim, "kadın"});
  EXPECT_EQ(keys_of(list[0]), (Names{"id", "parent_id", "name", "full_path", "product_count",
                                     "is_active", "created_at", "updated_at"}));
  // The child still shows "Kadın" in its path because a save rewrites only the row it meets. It is
  // listed before "Giyim > kadın" since a capital "K" sorts before a small one.
  EXPECT_EQ(column(list, "full_path"), (Names{"Giyim", "Giyim > Kadın > Elbise", "Giyim > kadın"}));
  EXPECT_EQ(column(list, "id"),
            (Names{std::to_string(giyim), std::to_string(elbise), std::to_string(kadin)}));
  EXPECT_EQ(column(list, "parent_id"),
            (Names{"null", std::to_string(kadin), std::to_string(giyim)}));
  EXPECT_EQ(column(list, "product_count"), (Names{"0", "0", "1"}));
  // The product stays linked and counted, but its path text and stamp are untouched by the save.
  EXPECT_EQ(product(shirt), fmt::format("{}|Giyim > Kadın|0", kadin));

  // Restores the capital spelling, so that the parent's path is again a prefix of its child's path
  // before the delete.
  saved("Kadın", giyim);
  delete_local_category(profile(), {kadin});
  EXPECT_EQ(error_text([&] {
              save_local_category(profile(), {kadin, "Etek"});
            }),
            "Üst kategori bulunamadı.");
  // The deleted path comes back under its old id, alone: its child and product stay apart.
  saved("kadın", giyim);
  EXPECT_EQ(category(kadin), fmt::format("{}|kadın|Giyim > kadın|giyim > kadın|1", giyim));
  // The last character is the active flag: reviving the parent leaves the child inactive.
  EXPECT_EQ(category(elbise).back(), '0');
  EXPECT_EQ(product(shirt), "NULL|Giyim > Kadın|1");
}

TEST_F(LocalCategoriesTest, MovingRewritesTheWholeSubtreeByPath) {
  const std::int64_t giyim = saved("Giyim");
  const std::int64_t kadin = saved("Kadın", giyim);
  const std::int64_t elbise = saved("Elbise", kadin);
  const std::int64_t mini = saved("Mini", elbise);
  const std::int64_t moda = saved("Moda");
  // Adds two rows without parent links. The first has a whole path as its name and lies below
  // "Kadın" by path text alone; its key has "kadin" with a dotted "i", so a match on the stored
  // keys would miss it. The second, "Giyim > Kadınlar", only shares the leading letters and must
  // not be taken for a descendant.
  exec(R"(INSERT INTO local_categories (name, full_path, normalized_path, created_at, updated_at)
          VALUES ('Giyim > Kadın > Ceket', 'Giyim > Kadın > Ceket', 'giyim > kadin > ceket',
                  't', 't'),
                 ('Giyim > Kadınlar', 'Giyim > Kadınlar', 'giyim > kadinlar', 't', 't'))");
  const std::int64_t flat =
      std::stoll(row("SELECT id FROM local_categories WHERE name = "
                     "'Giyim > Kadın > Ceket'"));
  // Both rows come from one INSERT, so the second has the id following the first.
  const std::int64_t lookalike = flat + 1;
  const std::int64_t kadin_product = linked_product(kadin);
  const std::int64_t mini_product = linked_product(mini);
  const std::int64_t flat_product = linked_product(flat);
  const std::int64_t lookalike_product = linked_product(lookalike);

  // Moves and renames in one call. The old prefix "Giyim > Kadın" becomes "Moda > Bayan"
  // throughout the subtree, so "Giyim > Kadın > Elbise > Mini" turns into "Moda > Bayan > Elbise >
  // Mini".
  update_local_category(profile(), {kadin, moda, "Bayan"});
  EXPECT_EQ(category(kadin), fmt::format("{}|Bayan|Moda > Bayan|moda > bayan|1", moda));
  EXPECT_EQ(category(elbise),
            fmt::format("{}|Elbise|Moda > Bayan > Elbise|moda > bayan > elbise|1", kadin));
  EXPECT_EQ(category(mini), fmt::format("{}|Mini|Moda > Bayan > Elbise > Mini|moda > bayan > "
                                        "elbise > mini|1",
                                        elbise));
  // The row keeps its name and its missing parent; only the path is rewritten, and the key is made
  // afresh from the new path.
  EXPECT_EQ(category(flat),
            "NULL|Giyim > Kadın > Ceket|Moda > Bayan > Ceket|moda > bayan > ceket|1");
  EXPECT_EQ(category(lookalike), "NULL|Giyim > Kadınlar|Giyim > Kadınlar|giyim > kadinlar|1");
  EXPECT_EQ(product(kadin_product), fmt::format("{}|Moda > Bayan|1", kadin));
  EXPECT_EQ(product(mini_product), fmt::format("{}|Moda > Bayan > Elbise > Mini|1", mini));
  EXPECT_EQ(product(flat_product), fmt::format("{}|Moda > Bayan > Ceket|1", flat));
  // The zero shows that products outside the subtree are not even stamped.
  EXPECT_EQ(product(lookalike_product), fmt::format("{}|Giyim > Kadınlar|0", lookalike));

  // Without a parent the category becomes a root and its subtree loses the old ancestors.
  const ordered_json list = update_local_category(profile(), {elbise, std::nullopt, "Elbise"});
  EXPECT_EQ(category(elbise), "NULL|Elbise|Elbise|elbise|1");
  EXPECT_EQ(category(mini), fmt::format("{}|Mini|Elbise > Mini|elbise > mini|1", elbise));
  EXPECT_EQ(column(list, "full_path"),
            (Names{"Elbise", "Elbise > Mini", "Giyim", "Giyim > Kadınlar", "Moda", "Moda > Bayan",
                   "Moda > Bayan > Ceket"}));
}

TEST_F(LocalCategoriesTest, RefusedMovesChangeNothing) {
  const std::int64_t giyim = saved("Giyim");
  const std::int64_t kadin = saved("Kadın", giyim);
  const std::int64_t elbise = saved("Elbise", kadin);
  const std::int64_t ev = saved("Ev");
  const std::int64_t gone = saved("Bahçe");
  // Occupies the key "ev > elbise" with an active row, which the "ELBISE" case below runs into.
  saved("Elbise", ev);
  delete_local_category(profile(), {gone});
  // A move of "Giyim" under "Ev" would give its child the path of this deleted row.
  exec(R"(INSERT INTO local_categories
            (name, full_path, normalized_path, is_active, created_at, updated_at)
          VALUES ('Kadın', 'Ev > Giyim > Kadın', 'ev > giyim > kadın', 0, 't', 't'))");
  linked_product(kadin);
  linked_product(elbise);
  const std::string before = tables();

  EXPECT_EQ(error_text([&] {
              save_local_category(profile(), {std::nullopt, "\u3000"});
            }),
            "Kategori adı bos olamaz.");
  // A category that is already deleted is refused here, whereas the brand delete accepts an id
  // that has no row.
  EXPECT_EQ(error_text([&] { delete_local_category(profile(), {gone}); }), "Kategori bulunamadı.");
  // The first case has both a blank name and an unknown id and gets the name error. "Elbise" is a
  // grandchild of "Giyim", so the loop check has to look further than direct children. "ELBISE"
  // under "Ev" meets an active row and gets the readable message, while "bahçe" meets a
  // deactivated one and reaches the unique constraint.
  const struct {
    UpdateLocalCategoryRequest request;
    std::string text;
  } cases[] = {
      {{999, std::nullopt, " "}, "Kategori adı bos olamaz."},
      {{999, std::nullopt, "X"}, "Kategori bulunamadı."},
      {{gone, std::nullopt, "X"}, "Kategori bulunamadı."},
      {{kadin, kadin, "X"}, "Kategori kendi üst kategorisi olamaz."},
      {{kadin, gone, "X"}, "Üst kategori bulunamadı."},
      {{giyim, elbise, "Giyim"}, "Alt kategori üst kategori olarak seçilemez."},
      {{kadin, ev, "ELBISE"}, "Bu kategori yolu zaten kayıtlı."},
      {{kadin, std::nullopt, "bahçe"},
       "UNIQUE constraint failed: local_categories.normalized_path"},
      // The category itself is free to move, but its child's new path belongs to a deleted row;
      // the whole move is undone.
      {{giyim, ev, "Giyim"}, "UNIQUE constraint failed: local_categories.normalized_path"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(fmt::format("{} {}", c.request.id, c.request.name));
    EXPECT_EQ(error_text([&] { update_local_category(profile(), c.request); }), c.text);
  }
  // One comparison after all the cases is enough: any write left behind by one of them would still
  // be visible.
  EXPECT_EQ(tables(), before);
}

// A save in other letters renames a parent without its children, whose paths then no longer
// begin with the parent's path; the parent links still forbid the loop.
TEST_F(LocalCategoriesTest, AMoveUnderADescendantByParentLinkIsRefused) {
  const std::int64_t giyim = saved("Giyim");
  const std::int64_t kadin = saved("Kadın", giyim);
  // "GIYIM" has the same key as "Giyim", so this renames the existing root. Its path is now
  // "GIYIM" while the child still reads "Giyim > Kadın", and a check by path prefix alone would
  // miss the relation.
  saved("GIYIM");
  EXPECT_EQ(error_text([&] {
              update_local_category(profile(), {giyim, kadin, "GIYIM"});
            }),
            "Alt kategori üst kategori olarak seçilemez.");

  // A category whose path merely begins with the same letters is a valid parent.
  const std::int64_t lookalike = saved("GIYIM Aksesuar");
  update_local_category(profile(), {giyim, lookalike, "G"});
  EXPECT_EQ(category(giyim),
            fmt::format("{}|G|GIYIM Aksesuar > G|giyim aksesuar > g|1", lookalike));
}

TEST_F(LocalCategoriesTest, DeleteDeactivatesTheSubtreeAndUnlinksEveryLevel) {
  const std::int64_t giyim = saved("Giyim");
  const std::int64_t kadin = saved("Kadın", giyim);
  const std::int64_t elbise = saved("Elbise", kadin);
  const std::int64_t ev = saved("Ev");
  // One product on each of the three levels and one in an unrelated tree, so the checks can tell
  // the deleted subtree from its ancestor and its neighbour.
  const std::int64_t products[] = {linked_product(giyim), linked_product(kadin),
                                   linked_product(elbise), linked_product(ev)};

  const ordered_json list = delete_local_category(profile(), {kadin});
  EXPECT_EQ(column(list, "full_path"), (Names{"Ev", "Giyim"}));
  EXPECT_EQ(column(list, "product_count"), (Names{"1", "1"}));
  EXPECT_EQ(product(products[0]), fmt::format("{}|Giyim|0", giyim));
  // Deleting clears the link and stamps the product but leaves the path text as it was.
  EXPECT_EQ(product(products[1]), "NULL|Giyim > Kadın|1");
  EXPECT_EQ(product(products[2]), "NULL|Giyim > Kadın > Elbise|1");
  // The suffix test shows that the delete wrote its own time to both rows of the subtree.
  EXPECT_EQ(row(fmt::format("SELECT COUNT(*) FROM local_categories WHERE is_active = 0 AND "
                            "updated_at LIKE '%+00:00' AND id IN ({}, {})",
                            kadin, elbise)),
            "2");
}

TEST_F(LocalCategoriesTest, SearchRanksTheWholePathThenPrefixesThenTheRest) {
  const std::int64_t giyim = saved("Giyim");
  saved("Kadın", saved("Erkek", giyim));
  saved("Kadın", giyim);
  saved("Giyim Aksesuar", saved("Ev"));
  saved("Ayakkabı");

  // Both queries give the key "giyim". The category with that whole key leads, the paths beginning
  // with it follow in path order, and "Ev > Giyim Aksesuar" comes last because it only contains
  // the text.
  for (const char* query : {" GIYIM ", "giyim"}) {
    EXPECT_EQ(column(search(query), "full_path"),
              (Names{"Giyim", "Giyim > Erkek", "Giyim > Erkek > Kadın", "Giyim > Kadın",
                     "Ev > Giyim Aksesuar"}))
        << query;
  }
  EXPECT_EQ(column(search(" GİYİM "), "full_path"),
            (Names{"Ev > Giyim Aksesuar", "Giyim", "Giyim > Erkek", "Giyim > Erkek > Kadın",
                   "Giyim > Kadın"}))
      << "the dotted capital keeps its dot in the key: found by the names alone, in path order";
  // No path begins with "kadın", so both matches share the lowest rank and path order decides.
  EXPECT_EQ(column(search("kadın"), "full_path"),
            (Names{"Giyim > Erkek > Kadın", "Giyim > Kadın"}));
}

TEST_F(LocalCategoriesTest, TheListIsCappedInPathOrder) {
  exec(R"(
    WITH RECURSIVE n (i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 500)
    INSERT INTO local_categories (name, full_path, normalized_path, created_at, updated_at)
    SELECT printf('K%03d', i), printf('K%03d', i), printf('k%03d', i), 't', 't' FROM n)");
  // "Z" sorts after the 500 inserted rows and drops out of the answer, though the query below
  // finds it stored and active.
  const ordered_json list = save_local_category(profile(), {std::nullopt, "Z"});
  ASSERT_EQ(list.size(), 500u);
  EXPECT_EQ(list.back()["full_path"], "K500");
  EXPECT_EQ(row("SELECT is_active FROM local_categories WHERE full_path = 'Z'"), "1");
}

}  // namespace
}  // namespace kalvento::core::catalog
