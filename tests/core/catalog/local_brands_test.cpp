/*
 * Drives the brand commands (save, delete, update and search) against a profile's database and
 * checks both the JSON list they answer and the rows they leave behind. The fixture calls the
 * commands, while direct SQL prepares links and odd rows that the commands would not make and
 * reads the tables back. Saves meet existing rows through the normalized key, so most expectations
 * turn on which spellings share a key. The tests for refused writes and for an unknown id compare
 * text snapshots of whole tables taken before and after.
 */
#include "core/catalog/local_brands.h"

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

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
using ::testing::EndsWith;
using Names = std::vector<std::string>;

class LocalBrandsTest : public kalvento::testing::CatalogCommandsTest {
 protected:
  ordered_json save(const std::string& name) { return save_local_brand(profile(), {name}); }
  ordered_json search(std::string_view query) { return search_local_brands(profile().db, query); }
  // The id of the saved brand, found in the answer by its trimmed name.
  std::int64_t saved_id(const std::string& name) {
    // The answer carries the trimmed name, so the lookup trims with the shared helper before
    // comparing. The match is on the exact spelling, which works because a save rewrites the name
    // of the row it meets.
    const std::string_view trimmed = shared::trim_whitespace(name);
    for (const auto& brand : save(name)) {
      if (brand["name"] == trimmed) return brand["id"];
    }
    // Reports a failure without stopping the test. The answer is capped, so a brand that sorts
    // beyond the cap would end up here even though it was stored.
    ADD_FAILURE() << name << " missing from the answer";
    return 0;
  }
  // A product carrying `brand` as text, linked to the brand row `brand_id`.
  std::int64_t linked_product(std::int64_t brand_id, const std::string& brand) {
    // The link is set by plain SQL that does not touch updated_at. The product keeps its
    // 2020-01-01 stamp, which lets later checks tell whether a command wrote to it.
    const std::int64_t id = insert_product("Ürün " + brand);
    exec(fmt::format("UPDATE products SET brand = '{}', local_brand_id = {} WHERE id = {}", brand,
                     brand_id, id));
    return id;
  }
  // Joins every column of every row in id order, inactive rows included, so comparing two strings
  // shows any change to the table.
  std::string brands_table() {
    return fmt::format("{}", fmt::join(rows("SELECT * FROM local_brands ORDER BY id"), "\n"));
  }
  std::string products_table() {
    return fmt::format(
        "{}", fmt::join(rows("SELECT brand, local_brand_id, updated_at FROM products ORDER BY id"),
                        "\n"));
  }
};

TEST_F(LocalBrandsTest, SavingUpsertsByTheKeyAndLeavesProductsAlone) {
  const std::int64_t id = saved_id("  Adidas\u00a0");
  // The text "adidas eski" differs from the brand name on purpose: it would be overwritten if a
  // save also renamed the linked products.
  const std::int64_t product = linked_product(id, "adidas eski");
  const std::string first =
      row("SELECT created_at FROM local_brands WHERE id = " + std::to_string(id));
  EXPECT_THAT(first, EndsWith("+00:00"));
  EXPECT_EQ(row("SELECT name, normalized_name, is_active, created_at = updated_at FROM "
                "local_brands"),
            "Adidas|adidas|1|1");

  const ordered_json list = save("ADIDAS");
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(keys_of(list[0]),
            (Names{"id", "name", "product_count", "is_active", "created_at", "updated_at"}));
  EXPECT_EQ(list[0]["id"], id);
  EXPECT_EQ(list[0]["name"], "ADIDAS");
  EXPECT_EQ(list[0]["product_count"], 1);
  EXPECT_EQ(list[0]["created_at"], first);
  // Two saves can fall on the same clock reading, so the new stamp may equal the first one. Both
  // texts have the same layout, so comparing them as strings compares the times.
  EXPECT_GE(list[0]["updated_at"].get<std::string>(), first);
  EXPECT_EQ(row("SELECT brand, local_brand_id, updated_at FROM products WHERE id = " +
                std::to_string(product)),
            fmt::format("adidas eski|{}|2020-01-01T00:00:00+00:00", id));

  // The key keeps the dot of "İ", so a plain "i" does not meet it; the search still finds the
  // name by Turkish letter case.
  const std::int64_t silk = saved_id("İpek");
  EXPECT_EQ(row(fmt::format("SELECT normalized_name FROM local_brands WHERE id = {}", silk)),
            "i\u0307pek");
  EXPECT_EQ(column(search("ipek"), "id"), Names{std::to_string(silk)});
  EXPECT_NE(saved_id("ipek"), silk);
  // Both spellings give the key "işik", so the second call meets the row of the first, in
  // whichever order the compiler evaluates them.
  EXPECT_EQ(saved_id("IŞIK"), saved_id("işik"));
}

TEST_F(LocalBrandsTest, DeleteDeactivatesAndUnlinksAndSavingBringsTheRowBack) {
  const std::int64_t id = saved_id("Mavi");
  saved_id("Koton");
  const std::int64_t product = linked_product(id, "Mavi");

  const ordered_json after_delete = delete_local_brand(profile(), {id});
  EXPECT_EQ(column(after_delete, "name"), Names{"Koton"});
  EXPECT_EQ(row(fmt::format("SELECT is_active FROM local_brands WHERE id = {}", id)), "0");
  // Inserted products are stamped 2020-01-01, so the comparison yields 1 once the delete has
  // stamped the row. The brand text stays; only the link is cleared.
  const std::string unlinked =
      row(fmt::format("SELECT brand, local_brand_id, updated_at > '2020-01-02' FROM products "
                      "WHERE id = {}",
                      product));
  EXPECT_EQ(unlinked, "Mavi|NULL|1");

  // "MAVİ" lower-cases to "mavi" with a combining dot after the "i", so it misses the inactive row
  // and takes id 3.
  EXPECT_NE(saved_id("MAVİ"), id) << "another key";
  const ordered_json back = save(" mavi ");
  // The revived row has its old id 1 but stands last, because the order is by bytes: "MAVİ" comes
  // before "mavi" as capitals sort first.
  EXPECT_EQ(column(back, "id"), (Names{"2", "3", std::to_string(id)}));
  EXPECT_EQ(column(back, "name"), (Names{"Koton", "MAVİ", "mavi"}));
  // Saving the brand again does not restore the links that the delete cleared.
  EXPECT_EQ(row(fmt::format("SELECT local_brand_id FROM products WHERE id = {}", product)), "NULL");

  // Deleting an id of no row changes nothing and still answers the list.
  const std::string before = brands_table();
  EXPECT_EQ(ordered_json(delete_local_brand(profile(), {999})), back);
  EXPECT_EQ(brands_table(), before);
}

TEST_F(LocalBrandsTest, UpdateRenamesTheBrandAndItsProductsBrandText) {
  const std::int64_t id = saved_id("Lc Waikiki");
  const std::int64_t product = linked_product(id, "lc waikiki");
  // A product of a second brand serves as a control: its text and its 2020 stamp must survive the
  // rename.
  const std::int64_t other = linked_product(saved_id("Defacto"), "Defacto");

  // Its own key in other letters passes the duplicate check.
  const ordered_json list = update_local_brand(profile(), {id, " LC Waikiki "});
  EXPECT_EQ(column(list, "name"), (Names{"Defacto", "LC Waikiki"}));
  EXPECT_EQ(row(fmt::format("SELECT brand, updated_at > '2020-01-02' FROM products WHERE id = {}",
                            product)),
            "LC Waikiki|1");
  EXPECT_EQ(row(fmt::format("SELECT brand, updated_at FROM products WHERE id = {}", other)),
            "Defacto|2020-01-01T00:00:00+00:00");

  // This name has a different key, so normalized_name must follow the name. A stale key would let
  // a later save of "Waikiki" miss this row.
  update_local_brand(profile(), {id, "Waikiki"});
  EXPECT_EQ(row(fmt::format("SELECT name, normalized_name FROM local_brands WHERE id = {}", id)),
            "Waikiki|waikiki");
}

TEST_F(LocalBrandsTest, RefusedWritesChangeNothing) {
  const std::int64_t id = saved_id("Mavi");
  const std::int64_t gone = saved_id("Colins");
  saved_id("Koton");
  linked_product(id, "Mavi");
  delete_local_brand(profile(), {gone});
  const std::string brands = brands_table();
  const std::string products = products_table();

  EXPECT_EQ(error_text([&] { save_local_brand(profile(), {" \t\u00a0"}); }),
            "Marka adı bos olamaz.");
  // The first case has both a blank name and an unknown id, and the name error wins. A deactivated
  // brand counts as not found. "KOTON" collides with an active row and gets the readable message,
  // while "colins" belongs to a deactivated row, passes that check and is stopped only by the
  // table's unique constraint.
  const struct {
    UpdateLocalBrandRequest request;
    std::string text;
  } cases[] = {
      {{999, " "}, "Marka adı bos olamaz."},
      {{999, "Yeni"}, "Marka bulunamadı."},
      {{gone, "Yeni"}, "Marka bulunamadı."},
      {{id, "KOTON"}, "Bu marka zaten kayıtlı."},
      {{id, "colins"}, "UNIQUE constraint failed: local_brands.normalized_name"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.request.name);
    EXPECT_EQ(error_text([&] { update_local_brand(profile(), c.request); }), c.text);
  }
  EXPECT_EQ(brands_table(), brands);
  EXPECT_EQ(products_table(), products);
}

TEST_F(LocalBrandsTest, SearchRanksTheWholeKeyThenPrefixesThenTheRest) {
  for (const char* name : {"Zab", "Abz", "ab", "Aby", "cAb", "Xyz", "a-b"}) save(name);
  // A key made by another writer's normalisation is still found by the name.
  exec(R"(INSERT INTO local_brands (name, normalized_name, created_at, updated_at)
          VALUES ('Kelebek AB', 'kelebek', 't', 't'))");

  // The query becomes "ab". The row with that whole key comes first, then the prefixes "Aby" and
  // "Abz", then the rest in byte order, where "cAb" follows "Zab" because lower-case letters sort
  // after capitals. "a-b" does not contain "ab" and is left out.
  EXPECT_EQ(column(search(" AB "), "name"),
            (Names{"ab", "Aby", "Abz", "Kelebek AB", "Zab", "cAb"}));
  // "_" keeps its LIKE meaning: any one character.
  EXPECT_EQ(column(search("a_b"), "name"), (Names{"a-b"}));
  EXPECT_EQ(column(search("xyz"), "product_count"), (Names{"0"}));
}

TEST_F(LocalBrandsTest, ListsAreCappedInNameOrder) {
  exec(R"(
    WITH RECURSIVE n (i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 600)
    INSERT INTO local_brands (name, normalized_name, created_at, updated_at)
    SELECT printf('Marka %03d', i), printf('marka %03d', i), 't', 't' FROM n)");
  // 600 rows sort before "Zeytin", so the new brand is stored but falls outside the 500 answered.
  // The count below proves the save itself happened.
  const ordered_json list = save("Zeytin");
  ASSERT_EQ(list.size(), 500u);
  EXPECT_EQ(list.back()["name"], "Marka 500");
  EXPECT_EQ(row("SELECT COUNT(*) FROM local_brands WHERE name = 'Zeytin'"), "1");

  // An empty query matches every brand, and the search has its own smaller cap of 40.
  const ordered_json empty_search = search("");
  ASSERT_EQ(empty_search.size(), 40u);
  EXPECT_EQ(empty_search.front()["name"], "Marka 001");
  EXPECT_EQ(empty_search.back()["name"], "Marka 040");
}

}  // namespace
}  // namespace kalvento::core::catalog
