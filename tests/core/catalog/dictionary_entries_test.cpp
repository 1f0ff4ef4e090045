/*
 * Saves brand and category names in four ways and then reads the stored rows with SQL. The save
 * helper turns a road into the command behind it; for the Trendyol road, a fake marketplace is
 * first given the reply that the sync command will fetch. A round empties the tables, seeds
 * entries, saves another name and checks that the earlier rows kept their ids, texts and products.
 * Two of the roads also write a product, and its id is returned so that its link can be checked.
 * Rounds within a test share one database and one fake, which is why the emptying comes first.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/database/initialize.h"
#include "fakes/fake_marketplace.h"
#include "support/catalog_commands.h"

// Every road that saves a name into the local dictionary (its own commands, product editing,
// manual entry, the Trendyol transfer) against the entries already there: a name is one entry
// with another only when the two have the same dictionary key, so a save never renames, moves or
// takes the products of an entry whose text differs beyond letter case.
namespace kalvento::core::catalog {
namespace {

using kalvento::testing::FakeMarketplace;
using kalvento::testing::FakeReply;
using nlohmann::json;
using Texts = std::vector<std::string>;

enum class Road { Dictionary, ProductEditing, ManualEntry, TrendyolTransfer };

// The tests loop over this list, so a road added to the enum is not exercised until it is added
// here too.
constexpr Road kRoads[] = {Road::Dictionary, Road::ProductEditing, Road::ManualEntry,
                           Road::TrendyolTransfer};

const char* road_name(Road road) {
  switch (road) {
    case Road::Dictionary:
      return "dictionary";
    case Road::ProductEditing:
      return "product editing";
    case Road::ManualEntry:
      return "manual entry";
    case Road::TrendyolTransfer:
      return "Trendyol transfer";
  }
  return "";
}

class DictionaryEntriesTest : public kalvento::testing::CatalogCommandsTest {
 protected:
  DictionaryEntriesTest() {
    // Members are constructed before the constructor body runs, so fake_ already has its address
    // here. Storing it in the account settings is what points the sync commands at the fake.
    exec(fmt::format(
        "INSERT INTO marketplace_accounts (id, marketplace_id, name, settings, is_active, "
        "created_at, updated_at) VALUES (1, 1, 'Trendyol', '{}', 1, 't', 't')",
        json{{"base_url", fake_.base_url()}, {"catalog_mode", "live"}}.dump()));
  }

  void empty_dictionary() {
    // Products go before the brands and categories they link to. The cached marketplace rows go
    // too, so nothing pulled in one round is left for the next; the account row stays, as the
    // Trendyol road needs it.
    exec(
        "DELETE FROM product_variants; DELETE FROM products; DELETE FROM local_brands; "
        "DELETE FROM local_categories; DELETE FROM marketplace_brands; "
        "DELETE FROM marketplace_categories;");
  }

  // A product linked to the dictionary row `id` of the kind, carrying `text` as its text.
  std::int64_t linked_product(const char* kind, std::int64_t id, const std::string& text) {
    const std::int64_t product = insert_product("Bağlı ürün");
    // The kind picks both columns: "brand" sets brand and local_brand_id, "category" sets
    // category_path and local_category_id. Plain SQL makes the link without going through the
    // commands under test.
    exec(fmt::format("UPDATE products SET {0} = '{1}', local_{2}_id = {3} WHERE id = {4}",
                     std::string(kind) == "brand" ? "brand" : "category_path", text, kind, id,
                     product));
    return product;
  }

  std::int64_t brand_id(const std::string& name) {
    return std::stoll(row("SELECT id FROM local_brands WHERE name = '" + name + "'"));
  }
  std::int64_t category_id(const std::string& path) {
    return std::stoll(row("SELECT id FROM local_categories WHERE full_path = '" + path + "'"));
  }

  // Saves the brand on the road; answers the product that names it, when the road makes one.
  std::optional<std::int64_t> save_brand(Road road, const std::string& name) {
    return save(road, "brand", name, [&] {
      // The reply is {"brands": [{"id": 9, "name": ...}]}; the extra braces make the list. The
      // remote id is 9 for whatever name is saved, so two different names pulled in one round look
      // like a marketplace brand that changed its name, and they must still end up as two local
      // entries.
      fake_.route({"GET", "/integration/product/brands"},
                  FakeReply{200, json{{"brands", {{{"id", 9}, {"name", name}}}}}.dump()});
      ok("sync_trendyol_brands_to_local", json::object());
    });
  }

  // Saves a root category of that name on the road.
  std::optional<std::int64_t> save_category(Road road, const std::string& path) {
    return save(road, "category_path", path, [&] {
      // Name and full path are the same text, which makes the pulled category a root.
      fake_.route(
          {"GET", "/integration/product/product-categories"},
          FakeReply{
              200, json{{"categories", {{{"id", 9}, {"name", path}, {"fullPath", path}}}}}.dump()});
      ok("sync_trendyol_categories_to_local", json::object());
    });
  }

  // The field is the product's request key, "brand" or "category_path", and it also selects the
  // dictionary command. The transfer callback runs on the Trendyol road only; the other roads
  // never touch the fake.
  template <typename Transfer>
  std::optional<std::int64_t> save(Road road, const char* field, const std::string& text,
                                   Transfer transfer) {
    const bool brand = std::string(field) == "brand";
    switch (road) {
      case Road::Dictionary:
        // No parent_id is sent, so a category saved this way becomes a root.
        ok(brand ? "save_local_brand" : "save_local_category", request({{"name", text}}));
        return std::nullopt;
      case Road::ProductEditing: {
        // Editing needs a product that already exists, so a fresh one is inserted and the update
        // then gives it the text.
        const std::int64_t product = insert_product("Düzenlenen ürün");
        ok("update_product",
           request({{"id", product}, {"name", "Düzenlenen ürün"}, {field, text}}));
        return product;
      }
      case Road::ManualEntry:
        // The command answers with the id of the product it created.
        return ok("create_manual_product", request({{"name", "Elle girilen ürün"}, {field, text}}))
            .get<std::int64_t>();
      case Road::TrendyolTransfer:
        transfer();
        return std::nullopt;
    }
    return std::nullopt;
  }

  FakeMarketplace fake_;
};

TEST_F(DictionaryEntriesTest, SavingABrandNeverRenamesAnotherOrTakesItsProducts) {
  // The pairs differ by a suffix, a hyphen, an ampersand against "ve", or a Turkish letter, so a
  // looser comparison could take them for one entry.
  const struct {
    std::string existing;
    std::string saved;
  } pairs[] = {
      {"Şortlu", "Şort"},     {"Ev-Yaşam", "Ev Yaşam"}, {"A&B Tekstil", "A ve B Tekstil"},
      {"Takımları", "Takım"}, {"Şort", "SORT"},  // the folded key of "Şortlu" is "sort", the key of
                                                 // "SORT"
  };
  for (const Road road : kRoads) {
    for (const auto& pair : pairs) {
      SCOPED_TRACE(fmt::format("{}: {} over {}", road_name(road), pair.saved, pair.existing));
      empty_dictionary();
      ok("save_local_brand", request({{"name", pair.existing}}));
      // Taken before the save, so that the later checks follow the row by id and a rename would
      // show up as a different name under it.
      const std::int64_t existing = brand_id(pair.existing);
      const std::int64_t product = linked_product("brand", existing, pair.existing);

      const std::optional<std::int64_t> named = save_brand(road, pair.saved);

      // Rows come back with their columns joined by "|", so the trailing 1 means the brand is
      // still active.
      EXPECT_EQ(
          rows(fmt::format("SELECT name, is_active FROM local_brands WHERE id = {}", existing)),
          Texts{pair.existing + "|1"});
      // In SQL, joining with NULL gives NULL, so a product that lost its brand link cannot match
      // the expected text.
      EXPECT_EQ(row(fmt::format("SELECT brand || '|' || local_brand_id FROM products WHERE id = {}",
                                product)),
                fmt::format("{}|{}", pair.existing, existing));
      const std::int64_t saved = brand_id(pair.saved);
      EXPECT_NE(saved, existing);
      // One existing brand and one saved: neither merged into a single row nor stored twice.
      EXPECT_EQ(row("SELECT COUNT(*) FROM local_brands"), "2");
      if (named) {
        EXPECT_EQ(row(fmt::format(
                      "SELECT brand || '|' || local_brand_id FROM products WHERE id = {}", *named)),
                  fmt::format("{}|{}", pair.saved, saved));
      }
    }
  }
}

TEST_F(DictionaryEntriesTest, SavingARootCategoryNeverMovesAPathOfTheSameWords) {
  for (const Road road : kRoads) {
    SCOPED_TRACE(road_name(road));
    empty_dictionary();
    ok("save_local_category", request({{"name", "Giyim"}}));
    // The id is looked up by full path, so the parent has to be saved before its child.
    ok("save_local_category", request({{"parent_id", category_id("Giyim")}, {"name", "Kadın"}}));
    const std::int64_t women = category_id("Giyim > Kadın");
    ok("save_local_category", request({{"parent_id", women}, {"name", "Elbise"}}));
    const std::int64_t product = linked_product("category", women, "Giyim > Kadın");
    // The whole tree is captured with ids and parents, so a move, a rename or a deactivation would
    // all show in the comparison below.
    const Texts tree = rows(
        "SELECT id, parent_id, name, full_path, is_active FROM "
        "local_categories ORDER BY id");

    const std::optional<std::int64_t> named = save_category(road, "Giyim Kadın");

    Texts after = rows(
        "SELECT id, parent_id, name, full_path, is_active FROM local_categories "
        "ORDER BY id");
    // Three seeded categories plus the new root. An ASSERT, because back() and pop_back() below
    // are undefined on an empty vector.
    ASSERT_EQ(after.size(), 4u);
    const std::int64_t root = category_id("Giyim Kadın");
    // The new row has the highest id and so sorts last; once it is removed, what remains must
    // equal the earlier snapshot.
    EXPECT_EQ(after.back(), fmt::format("{}|NULL|Giyim Kadın|Giyim Kadın|1", root));
    after.pop_back();
    EXPECT_EQ(after, tree) << "the tree stays as it was";
    EXPECT_EQ(row(fmt::format(
                  "SELECT category_path || '|' || local_category_id FROM products WHERE id = {}",
                  product)),
              fmt::format("Giyim > Kadın|{}", women));
    if (named) {
      EXPECT_EQ(row(fmt::format(
                    "SELECT category_path || '|' || local_category_id FROM products WHERE id = {}",
                    *named)),
                fmt::format("Giyim Kadın|{}", root));
    }
  }
}

// A brand pulled from Trendyol keeps its letters in its key; the same text saved on any road is
// that brand, a text the feed matching folds to the same letters is another.
TEST_F(DictionaryEntriesTest, APulledTrendyolBrandIsFoundByItsOwnText) {
  for (const Road road : kRoads) {
    SCOPED_TRACE(road_name(road));
    empty_dictionary();
    // The first save is a pull whatever road the loop is on, so every road is tried against a
    // brand that came from the marketplace.
    save_brand(Road::TrendyolTransfer, "Çınar Tekstil");
    // Only letter case is changed: Ç becomes ç and T becomes t, while ı stays. The folded form
    // would be "cinar tekstil", which is the key of the other text saved below.
    EXPECT_EQ(rows("SELECT normalized_name FROM local_brands"), Texts{"çınar tekstil"});
    const std::int64_t pulled = brand_id("Çınar Tekstil");

    const std::optional<std::int64_t> same = save_brand(road, "Çınar Tekstil");
    EXPECT_EQ(row("SELECT COUNT(*) FROM local_brands"), "1");
    if (same) {
      EXPECT_EQ(row(fmt::format("SELECT local_brand_id FROM products WHERE id = {}", *same)),
                std::to_string(pulled));
    }

    save_brand(road, "Cinar Tekstil");
    // The pulled brand keeps its id and its name, and the count of 2 then shows that the second
    // text got a row of its own.
    EXPECT_EQ(rows("SELECT id, name FROM local_brands WHERE id = " + std::to_string(pulled)),
              Texts{std::to_string(pulled) + "|Çınar Tekstil"});
    EXPECT_EQ(row("SELECT COUNT(*) FROM local_brands"), "2");
  }
}

// A file whose rows an older build keyed by the feed matching's folded rule: once opened, each
// row is found by its own text on every road, and a text its old key was the key of is another
// entry. Nothing is merged, renamed or moved.
TEST_F(DictionaryEntriesTest, RowsKeyedByTheFoldedRuleAreFoundByTheirOwnText) {
  for (const Road road : kRoads) {
    SCOPED_TRACE(road_name(road));
    empty_dictionary();
    // Written with SQL because the save commands would store current keys. Row 8 shows the danger:
    // its old key "sort" is exactly the key of the text "Sort". The version is set back to 1 so
    // that the next opening upgrades the file; at 2 it would be left alone.
    exec(R"(
      INSERT INTO local_brands (id, name, normalized_name, created_at, updated_at)
        VALUES (7, 'Çınar Tekstil', 'cinar tekstil', 't', 't'), (8, 'Şortlu', 'sort', 't', 't');
      INSERT INTO local_categories (id, parent_id, name, full_path, normalized_path, created_at,
                                    updated_at)
        VALUES (5, NULL, 'Giyim', 'Giyim', 'giyim', 't', 't'),
               (6, 5, 'Kadın', 'Giyim > Kadın', 'giyim kadin', 't', 't');
      PRAGMA user_version = 1;)");
    const std::int64_t brand_product = linked_product("brand", 7, "Çınar Tekstil");
    const std::int64_t category_product = linked_product("category", 6, "Giyim > Kadın");
    // Opening the file again moves the keys, so it has to come after the inserts and before the
    // first save. The products are linked by then, which puts their links to the test as well.
    database::initialize(db_path());

    const std::optional<std::int64_t> same = save_brand(road, "Çınar Tekstil");
    EXPECT_EQ(row("SELECT COUNT(*) FROM local_brands"), "2") << "no second Çınar Tekstil";
    if (same) {
      EXPECT_EQ(row(fmt::format("SELECT local_brand_id FROM products WHERE id = {}", *same)), "7");
    }
    // With the upgrade done, "sort" no longer belongs to Şortlu, so this must add a third brand
    // and not find row 8.
    save_brand(road, "Sort");
    // Likewise "giyim kadin" was the old key of row 6, whose current key is "giyim > kadın", so
    // this text has to become a separate root.
    save_category(road, "Giyim Kadın");

    EXPECT_EQ(rows("SELECT id, name FROM local_brands WHERE id IN (7, 8) ORDER BY id"),
              (Texts{"7|Çınar Tekstil", "8|Şortlu"}));
    EXPECT_EQ(row("SELECT COUNT(*) FROM local_brands WHERE name = 'Sort'"), "1");
    EXPECT_EQ(rows("SELECT id, parent_id, full_path FROM local_categories WHERE id IN (5, 6) "
                   "ORDER BY id"),
              (Texts{"5|NULL|Giyim", "6|5|Giyim > Kadın"}));
    EXPECT_EQ(row("SELECT COUNT(*) FROM local_categories WHERE full_path = 'Giyim Kadın' AND "
                  "parent_id IS NULL"),
              "1");
    // Limited to the two seeded products, because the editing and manual roads add more. The brand
    // product was inserted first, so it comes first by id; the NULLs show that neither gained a
    // link it did not have.
    EXPECT_EQ(rows(fmt::format("SELECT local_brand_id, local_category_id FROM products WHERE id "
                               "IN ({}, {}) ORDER BY id",
                               brand_product, category_product)),
              (Texts{"7|NULL", "NULL|6"}));
  }
}

}  // namespace
}  // namespace kalvento::core::catalog
