/*
 * Runs the commands that save and list category, brand, attribute and attribute value mappings,
 * then checks both the list a command answers and the rows left in the database. Most tests save
 * through save_category, save_value or a direct request, and read back with column, keys_of or
 * row. State that a save has to meet, such as an old row or a cached catalog, is planted with exec
 * first, so the order of exec and save matters. One test skips the commands and calls the save
 * functions from several threads at once.
 */
#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "core/catalog/attribute_mappings.h"
#include "core/catalog/category_brand_mappings.h"
#include "support/catalog_commands.h"
#include "support/json_columns.h"

namespace kalvento::core::catalog {
namespace {

using kalvento::testing::column;
using kalvento::testing::keys_of;
using nlohmann::json;
using nlohmann::ordered_json;
using ::testing::HasSubstr;
using Texts = std::vector<std::string>;

// Lies far before any run. These texts start with the year, so comparing them as texts also
// compares the times: a refreshed updated_at is greater, and a preserved created_at is still
// equal.
constexpr const char* kOld = "2020-01-01T00:00:00+00:00";

class MappingsTest : public kalvento::testing::CatalogCommandsTest {
 protected:
  // Hands back the list the save command itself answers, so a test can check order and content
  // without a second list call.
  ordered_json save_category(int marketplace_id, const std::string& source,
                             const std::string& target) {
    return ok("save_category_mapping", request({{"marketplace_id", marketplace_id},
                                                {"source_category_path", source},
                                                {"marketplace_category_id", target}}));
  }
  ordered_json save_value(json record) {
    // The category id is padded on purpose: every call also passes through trimming, and "ty-101"
    // is what ends up stored.
    json full = {{"marketplace_id", 1},
                 {"marketplace_category_id", " ty-101 "},
                 {"marketplace_attribute_id", "renk"},
                 {"source_value", "Lacivert"},
                 {"marketplace_value_name", "Mavi"}};
    // Keys in record replace the defaults or are added to them. An explicit null stays in the
    // request as null, which differs from leaving the key out; the clearing test depends on that
    // difference.
    full.update(record);
    return ok("save_attribute_value_mapping", request(full));
  }
  // A product whose category and brand texts are exactly these.
  void insert_product_with(const std::string& category_path, const std::string& brand) {
    // The product is created with its name alone and the two texts are set afterwards, so blanks
    // around them reach the table exactly as given. The texts go between single quotes, so they
    // must not contain one.
    const std::int64_t id = insert_product("Ürün");
    exec(fmt::format("UPDATE products SET category_path = '{}', brand = '{}' WHERE id = {}",
                     category_path, brand, id));
  }
};

TEST_F(MappingsTest, ASaveUpdatesTheRowOfItsTrimmedSourceAndListsItFirst) {
  // Starts with a no-break space and ends with a plain one. Both are trimmed, which is why the
  // later save of "Giyim > Kadın" finds this row again.
  save_category(1, "\u00a0Giyim > Kadın ", "ty-1");
  save_category(1, "Ev", "ty-2");
  // The same source under another marketplace is a row of its own: marketplace and source form the
  // key together.
  save_category(2, "Giyim > Kadın", "pz-1");
  // Switches row 1 off and sets it back in time, so the next save has visible work: is_active
  // returns to 1, updated_at moves on and created_at has to stay.
  exec(
      fmt::format("UPDATE category_mappings SET is_active = 0, created_at = '{0}', "
                  "updated_at = '{0}' WHERE id = 1",
                  kOld));

  const ordered_json list = save_category(1, "Giyim > Kadın", " ty-9 ");
  // Row 1 comes first although its time was set back, because the save refreshed it. The row of
  // marketplace 2 is absent, since the answer covers the saved marketplace only.
  EXPECT_EQ(column(list, "id"), (Texts{"1", "2"}));
  EXPECT_EQ(keys_of(list[0]),
            (Texts{"id", "marketplace_id", "marketplace_name", "source_category_path",
                   "marketplace_category_id", "is_active", "created_at", "updated_at"}));
  EXPECT_EQ(list[0]["marketplace_name"], "Trendyol");
  EXPECT_EQ(list[0]["marketplace_category_id"], "ty-9");
  EXPECT_EQ(list[0]["is_active"], 1);
  EXPECT_EQ(list[0]["created_at"], kOld);
  // Taking the value as std::string makes this a comparison of texts rather than of addresses.
  EXPECT_GT(list[0]["updated_at"].get<std::string>(), kOld);
  EXPECT_EQ(column(ok("list_category_mappings", {{"marketplaceId", 2}}), "marketplace_category_id"),
            Texts{"pz-1"});

  // The source is checked before the target; nothing is written for either.
  EXPECT_EQ(error("save_category_mapping", request({{"marketplace_id", 1},
                                                    {"source_category_path", " "},
                                                    {"marketplace_category_id", " "}})),
            "Kaynak kategori bos olamaz.");
  // With a usable source the target is checked next, and a lone tab counts as blank.
  EXPECT_EQ(error("save_brand_mapping", request({{"marketplace_id", 1},
                                                 {"source_brand", "Nike"},
                                                 {"marketplace_brand_id", "\t"}})),
            "Pazaryeri marka bos olamaz.");
  // Rows for "Giyim > Kadın" and "Ev" in marketplace 1, and one in marketplace 2. The repeated
  // save added none.
  EXPECT_EQ(row("SELECT COUNT(*) FROM category_mappings"), "3");
}

TEST_F(MappingsTest, ABrandSaveKeepsTheScoreOfAnotherWriterAndLetterCaseMakesTwoKeys) {
  // Stands for a row written by something other than the save command: unapproved and with a score
  // of 0.75, a value that a double holds exactly, so it can be compared for equality below.
  exec(
      fmt::format("INSERT INTO brand_mappings (marketplace_id, source_brand, marketplace_brand_id, "
                  "confidence_score, is_approved, created_at, updated_at) VALUES "
                  "(1, 'Nike', 'b-1', 0.75, 0, '{0}', '{0}')",
                  kOld));
  const ordered_json list = ok(
      "save_brand_mapping",
      request({{"marketplace_id", 1}, {"source_brand", "Nike"}, {"marketplace_brand_id", "b-2"}}));
  // Stops the test if the list is empty, because indexing a const array past its end is undefined.
  ASSERT_EQ(list.size(), 1u);
  // The update replaces the target and approves the row but leaves the score alone. Writing the
  // score on update would lose what the other writer stored.
  EXPECT_EQ(list[0]["confidence_score"], 0.75);
  EXPECT_EQ(list[0]["is_approved"], 1);
  EXPECT_EQ(list[0]["marketplace_brand_id"], "b-2");

  const ordered_json both = ok(
      "save_brand_mapping",
      request({{"marketplace_id", 1}, {"source_brand", "NIKE"}, {"marketplace_brand_id", "b-3"}}));
  // Sources are compared letter by letter, so "NIKE" does not find "Nike" and becomes a second
  // row, which starts with a score of 1.0.
  EXPECT_EQ(column(both, "source_brand"), (Texts{"NIKE", "Nike"}));
  EXPECT_EQ(both[0]["confidence_score"], 1.0);

  // The marketplace id is not looked up with a message of its own: the foreign key refuses the row
  // and the database's text reaches the caller.
  EXPECT_THAT(error("save_brand_mapping", request({{"marketplace_id", 99},
                                                   {"source_brand", "Nike"},
                                                   {"marketplace_brand_id", "b"}})),
              HasSubstr("FOREIGN KEY"));
}

TEST_F(MappingsTest, ATypedTargetBecomesTheCachedIdItNamesOrIsRefused) {
  // One row for each outcome: a unique name, a name shared by ids 5 and 6, an inactive brand, and
  // two categories that share a name but differ in path.
  exec(R"(
    INSERT INTO marketplace_brands (marketplace_id, marketplace_brand_id, name, normalized_name,
                                    is_active)
      VALUES (1, '100327', 'Akasya Giyim', 'akasya giyim', 1),
             (1, '5', 'Çift', 'cift', 1), (1, '6', 'Çift', 'cift', 1),
             (1, '7', 'Eski', 'eski', 0);
    INSERT INTO marketplace_categories (marketplace_id, marketplace_category_id, name, full_path)
      VALUES (1, '411', 'Tişört', 'Giyim > Tişört'), (1, '412', 'Tişört', 'Çocuk > Tişört');)");
  // Every call uses the source "Akasya", so within a marketplace it updates one row, and the first
  // entry of the answer is the one just saved.
  const auto save_brand = [&](int marketplace_id, const std::string& target) {
    return ok("save_brand_mapping", request({{"marketplace_id", marketplace_id},
                                             {"source_brand", "Akasya"},
                                             {"marketplace_brand_id", target}}))[0]
        .at("marketplace_brand_id")
        .get<std::string>();
  };
  // Refusals use the source "X", which no accepted save here uses, so one count at the end shows
  // whether any of them wrote a row.
  const auto brand_refusal = [&](const std::string& target) {
    return error(
        "save_brand_mapping",
        request({{"marketplace_id", 1}, {"source_brand", "X"}, {"marketplace_brand_id", target}}));
  };
  EXPECT_EQ(save_brand(1, "Akasya Giyim"), "100327");
  // Outer blanks and letter case do not matter for a name: this text still leads to 100327.
  EXPECT_EQ(save_brand(1, " AKASYA giyim "), "100327");
  EXPECT_EQ(save_brand(1, "100327"), "100327");
  // A marketplace without a cached catalog takes the text as typed.
  EXPECT_EQ(save_brand(2, "Akasya Giyim"), "Akasya Giyim");
  // Only the beginning of "Akasya Giyim". A partial name is no match, even when it fits just one
  // brand.
  EXPECT_EQ(brand_refusal("Akasya"),
            "Pazaryeri markası katalogda bulunamadı: Akasya. Önerilerden bir marka seçin.");
  // Id 7 is cached but inactive, so even its exact id is refused.
  EXPECT_EQ(brand_refusal("7"),
            "Pazaryeri markası katalogda bulunamadı: 7. Önerilerden bir marka seçin.");
  // Brands 5 and 6 both carry this name, so the save asks for an id instead of picking one. The
  // message repeats the text as typed, in lower case.
  EXPECT_EQ(brand_refusal("çift"),
            "çift adıyla birden fazla pazaryeri markası var. Önerilerden marka ID'sini seçin.");

  const auto category_target = [&](const std::string& target) {
    return save_category(1, "Giyim > Tişört", target)[0].at("marketplace_category_id");
  };
  // The full path separates the two categories: ignoring case, it fits 411 alone.
  EXPECT_EQ(category_target("giyim > tişört"), "411");
  EXPECT_EQ(category_target("412"), "412");
  // The bare name is looked up as well, but it fits both 411 and 412 and is therefore refused.
  EXPECT_EQ(error("save_category_mapping", request({{"marketplace_id", 1},
                                                    {"source_category_path", "Ev"},
                                                    {"marketplace_category_id", "Tişört"}})),
            "Tişört adıyla birden fazla pazaryeri kategorisi var. Önerilerden kategori ID'sini "
            "seçin.");
  EXPECT_EQ(error("save_category_mapping", request({{"marketplace_id", 1},
                                                    {"source_category_path", "Ev"},
                                                    {"marketplace_category_id", "Elbise"}})),
            "Pazaryeri kategorisi katalogda bulunamadı: Elbise. Önerilerden bir kategori seçin.");
  EXPECT_EQ(row("SELECT COUNT(*) FROM brand_mappings WHERE source_brand = 'X'"), "0");
  EXPECT_EQ(row("SELECT COUNT(*) FROM category_mappings WHERE source_category_path = 'Ev'"), "0");
}

TEST_F(MappingsTest, AttributeMappingsReadTheCachedAttributeWhenThereIsOne) {
  // Only "renk" is cached. "gtin", saved below, has no entry, so the two rows show both sides of
  // the lookup.
  exec(
      "INSERT INTO marketplace_category_attributes (marketplace_id, marketplace_category_id, "
      "marketplace_attribute_id, name, is_required, is_variant_attribute) VALUES "
      "(1, 'ty-101', 'renk', 'Renk', 1, 1)");
  const json base = {{"marketplace_id", 1}, {"marketplace_category_id", " ty-101"}};
  json first = base;
  first.update({{"source_field", "option_1_value"}, {"marketplace_attribute_id", "renk"}});
  ok("save_attribute_mapping", request(first));
  // Same attribute, different source field. The row is replaced rather than joined by another, so
  // the attribute belongs to the key and the source field does not: the final list has two
  // entries, not three.
  json replaced = first;
  replaced["source_field"] = " option_2_value ";
  json uncached = base;
  uncached.update({{"source_field", "barcode"}, {"marketplace_attribute_id", "gtin"}});
  ok("save_attribute_mapping", request(replaced));
  const ordered_json list = ok("save_attribute_mapping", request(uncached));

  EXPECT_EQ(column(list, "source_field"), (Texts{"barcode", "option_2_value"}));
  EXPECT_EQ(keys_of(list[1]),
            (Texts{"id", "marketplace_id", "marketplace_category_id", "source_field",
                   "marketplace_attribute_id", "marketplace_attribute_name", "is_required",
                   "is_variant_attribute", "is_active", "created_at", "updated_at"}));
  EXPECT_EQ(list[1]["marketplace_attribute_name"], "Renk");
  EXPECT_EQ(list[1]["is_required"], 1);
  // An attribute missing from the cache can still be mapped. What the cache would have supplied
  // reads as null.
  EXPECT_EQ(list[0]["marketplace_attribute_name"], nullptr);
  EXPECT_EQ(list[0]["is_variant_attribute"], nullptr);

  // Listing binds the ids as given: the stored ones are trimmed.
  EXPECT_EQ(
      ok("list_attribute_mappings", {{"marketplaceId", 1}, {"marketplaceCategoryId", "ty-101 "}}),
      ordered_json::array());
  EXPECT_EQ(error("save_attribute_mapping", request({{"marketplace_id", 1},
                                                     {"marketplace_category_id", "ty-101"},
                                                     {"source_field", "sku"},
                                                     {"marketplace_attribute_id", "  "}})),
            "Pazaryeri attribute bos olamaz.");
}

TEST_F(MappingsTest, AValueSavedWithoutAnIdClearsTheStoredOne) {
  save_value({{"marketplace_value_id", " color-mavi "}});
  // row joins the columns with "|". The padded category and value ids were both trimmed before
  // they were stored.
  EXPECT_EQ(row("SELECT marketplace_category_id, marketplace_value_id, marketplace_value_name "
                "FROM attribute_value_mappings"),
            "ty-101|color-mavi|Mavi");
  // Three ways to give no id: null, blanks, and no key at all.
  for (const json& without : {json{{"marketplace_value_id", nullptr}},
                              json{{"marketplace_value_id", "   "}}, json::object()}) {
    // Puts an id back in each round. Without it, the second and third round would find the column
    // already null and prove nothing.
    save_value({{"marketplace_value_id", "color-mavi"}});
    const ordered_json list = save_value(without);
    ASSERT_EQ(list.size(), 1u) << without.dump();
    EXPECT_EQ(list[0]["marketplace_value_id"], nullptr) << without.dump();
  }
  // Letter case separates source values too, so this adds a row beside "Lacivert".
  const ordered_json list = save_value({{"source_value", "LACIVERT"}});
  EXPECT_EQ(column(list, "source_value"), (Texts{"LACIVERT", "Lacivert"}));
  EXPECT_EQ(keys_of(list[0]),
            (Texts{"id", "marketplace_id", "marketplace_category_id", "marketplace_attribute_id",
                   "marketplace_attribute_name", "source_value", "marketplace_value_id",
                   "marketplace_value_name", "is_active", "created_at", "updated_at"}));

  // An id does not make up for a blank name: the name is required in either case.
  EXPECT_EQ(error("save_attribute_value_mapping", request({{"marketplace_id", 1},
                                                           {"marketplace_category_id", "ty-101"},
                                                           {"marketplace_attribute_id", "renk"},
                                                           {"source_value", "Siyah"},
                                                           {"marketplace_value_id", "color-siyah"},
                                                           {"marketplace_value_name", " "}})),
            "Pazaryeri attribute value bos olamaz.");
}

TEST_F(MappingsTest, SavesOfOneKeyAtTheSameTimeMakeOneRow) {
  // Taken once and shared by reference. It outlives the threads because they are joined before the
  // test ends.
  const ProfileScope scope = profile();
  std::vector<std::thread> savers;
  for (int i = 0; i < 8; ++i) {
    // i is captured by value because the loop changes it while the threads run. An exception
    // leaving a thread ends the whole process, so a save that failed under contention could not go
    // unnoticed.
    savers.emplace_back([&scope, i] {
      // Each thread brings its own target for the same key. Which one is stored last is open, so
      // only the number of rows is checked.
      save_category_mapping(scope, {1, "Giyim", fmt::format("ty-{}", i)});
      save_attribute_value_mapping(scope, {1, "ty-101", "renk", "Mavi", std::nullopt, "Mavi"});
    });
  }
  // Has to come before the counts, which could otherwise run between two saves; destroying a
  // thread that was not joined would also terminate the process.
  for (std::thread& saver : savers) saver.join();
  EXPECT_EQ(row("SELECT COUNT(*) FROM category_mappings"), "1");
  EXPECT_EQ(row("SELECT COUNT(*) FROM attribute_value_mappings"), "1");
}

TEST_F(MappingsTest, SourceListsGroupTrimmedTextsAndTheProductFilterComparesThemSo) {
  // Paths "Yol 000" to "Yol 249", more than one answer holds. Even numbers get the brand "ortak",
  // which makes 125 products; odd ones get an empty brand.
  for (int i = 0; i < 250; ++i) {
    insert_product_with(fmt::format("Yol {:03}", i), i % 2 == 0 ? "ortak" : "");
  }
  // This path and the next differ only in the blanks around them, one plain and one no-break, and
  // are to count as one group of two. "giyim" after them stays separate.
  insert_product_with(" Giyim", "  Nike");
  insert_product_with("Giyim\u00a0", "Nike");
  insert_product_with("giyim", " ");
  insert_product("Kategorisiz ve markasız");

  const ordered_json categories = ok("list_source_categories", json::object());
  // The 250 numbered paths plus "Giyim" and "giyim" give 252 groups, so the answer was cut at 200.
  ASSERT_EQ(categories.size(), 200u);
  EXPECT_EQ(keys_of(categories[0]), (Texts{"category_path", "product_count"}));
  // The larger count comes first, so "Giyim" with 2 leads, and the groups of one follow in text
  // order from "Yol 000".
  EXPECT_EQ(categories[0], (ordered_json{{"category_path", "Giyim"}, {"product_count", 2}}));
  EXPECT_EQ(categories[1]["category_path"], "Yol 000");
  // Empty and blank brands form no group; otherwise the 125 odd products would show up here.
  EXPECT_EQ(ok("list_source_brands", json::object()),
            (ordered_json::array({{{"brand", "ortak"}, {"product_count", 125}},
                                  {{"brand", "Nike"}, {"product_count", 2}}})));

  // The mapping of the trimmed text serves the products whose text carries blanks around it.
  save_category(1, "Giyim", "ty-1");
  // Compares the untrimmed product texts with the trimmed source of the mapping, so both spellings
  // of "Giyim" count as mapped.
  const ordered_json missing = ok("list_products", request({{"issue_filter", "category_missing"}}));
  for (const auto& product : missing) {
    EXPECT_NE(product["category_path"], " Giyim");
    EXPECT_NE(product["category_path"], "Giyim\u00a0");
  }
  // Shows that letter case still matters, and keeps the loop above from passing merely because the
  // list came back empty.
  EXPECT_THAT(column(missing, "category_path"), ::testing::Contains("giyim"));
}

TEST_F(MappingsTest, AProfileReadingAMainCatalogListsButCannotSave) {
  run_main_catalog_profile();
  EXPECT_THAT(error("save_attribute_mapping", request({{"marketplace_id", 1},
                                                       {"marketplace_category_id", "ty"},
                                                       {"source_field", "sku"},
                                                       {"marketplace_attribute_id", "a"}})),
              HasSubstr("sadece ana katalog profilinde düzenlenebilir"));
  // Reading is still allowed in this profile; with no products the answer is an empty array, not
  // an error.
  EXPECT_EQ(ok("list_source_categories", json::object()), ordered_json::array());
}

}  // namespace
}  // namespace kalvento::core::catalog
