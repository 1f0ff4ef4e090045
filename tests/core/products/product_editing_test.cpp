/*
 * Tests saving a product through update_product, above all how its brand and category texts are
 * tied to rows of local_brands and local_categories. A save replaces the whole set of editable
 * columns, refuses bad input without writing, and adds a dictionary row when a new text has no
 * match. Several tests store a product with its links, save it back with the same texts and check
 * that links and dictionary row counts stay put. The last one checks that catalog writes are
 * refused in a profile that reads a main catalog.
 */
#include "core/products/product_editing.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/database/initialize.h"
#include "core/database/sql_values.h"
#include "core/import/local_catalog_links.h"
#include "core/products/manual_product.h"
#include "core/products/primary_image.h"
#include "core/products/variant_editing.h"
#include "support/catalog_commands.h"
#include "support/user_error_text.h"

namespace kalvento::core::products {
namespace {

using kalvento::testing::error_text;
using nlohmann::json;

// The query ends at "id = " so that a test can append the id, and the column order fixes the order
// of values in the expected pipe-joined strings.
constexpr const char* kEditableColumns =
    "SELECT external_product_code, group_code, name, description, brand, category_path, "
    "option_1_name, option_2_name, option_3_name, warranty_period_months, shipping_time_days, "
    "cargo_company, cargo_payment_type, product_condition, origin_country, gtin, local_brand_id, "
    "local_category_id, status FROM products WHERE id = ";

// Columns a save must leave as they are; they are read before and after and compared as one
// string.
constexpr const char* kUntouchedColumns =
    "SELECT supplier_id, xml_source_id, data_hash, last_seen_at, created_at, missing_since, "
    "missing_count, missing_last_checked_at FROM products WHERE id = ";

class UpdateProductTest : public kalvento::testing::CatalogCommandsTest {
 protected:
  std::string editable() { return row(kEditableColumns + std::to_string(id_)); }

  std::int64_t id_ = insert_product("Eski");
};

TEST_F(UpdateProductTest, ReplacesEveryEditableColumnAndClearsWhatIsNotSent) {
  // Gives these columns recognisable values, so that a save which reset them would show up in the
  // comparison.
  exec(
      "UPDATE products SET data_hash = 'h', last_seen_at = 'seen', missing_since = 'm', "
      "missing_count = 2, missing_last_checked_at = 'c' WHERE id = " +
      std::to_string(id_));
  const std::string untouched = row(kUntouchedColumns + std::to_string(id_));

  // Covers the cleaning rules in one request: texts are trimmed, a tab alone becomes NULL, 0
  // shipping days stays 0 instead of turning into NULL, and the unknown key is ignored.
  const json full = {{"id", id_},
                     {"external_product_code", " P-1 "},
                     {"group_code", " G-1 "},
                     {"name", "  Kazak  "},
                     {"description", " Yün "},
                     {"brand", " Marka "},
                     {"category_path", " Giyim > Kadın "},
                     {"option_1_name", " Renk "},
                     {"option_2_name", "Beden"},
                     {"option_3_name", "\t"},
                     {"warranty_period_months", 24},
                     {"shipping_time_days", 0},
                     {"cargo_company", " Yurtiçi "},
                     {"cargo_payment_type", "seller_pays"},
                     {"product_condition", "Yeni"},
                     {"origin_country", " TR "},
                     {"gtin", " 869 "},
                     {"status", " passive "},
                     {"unknown", 1}};
  update_product(profile(), full.get<UpdateProductRequest>());
  // The two 1s before the status are the new brand and category links, each the first row of a
  // dictionary table that was empty.
  EXPECT_EQ(editable(),
            "P-1|G-1|Kazak|Yün|Marka|Giyim > Kadın|Renk|Beden|NULL|24|0|Yurtiçi|seller_pays|Yeni|"
            "TR|869|1|1|passive");
  // The whole path becomes a single category row without a parent; it is not split at ">" into
  // Giyim and Kadın.
  EXPECT_EQ(row("SELECT name, full_path, normalized_path, parent_id, is_active FROM "
                "local_categories"),
            "Giyim > Kadın|Giyim > Kadın|giyim > kadın|NULL|1");

  // Leaving a field out clears it, so a caller has to send the full product each time. The blank
  // brand clears the text and the link alike, and a missing status falls back to active.
  update_product(profile(), {.id = id_, .name = "Kazak", .brand = "  "});
  EXPECT_EQ(editable(),
            "NULL|NULL|Kazak|NULL|NULL|NULL|NULL|NULL|NULL|NULL|NULL|NULL|NULL|NULL|NULL|NULL|"
            "NULL|NULL|active");
  EXPECT_EQ(row(kUntouchedColumns + std::to_string(id_)), untouched);
  // Comparing as text works because timestamps in this layout sort in time order.
  EXPECT_GT(row("SELECT updated_at FROM products WHERE id = " + std::to_string(id_)),
            "2020-01-01T00:00:00+00:00");
  EXPECT_EQ(row("SELECT COUNT(*) FROM local_brands"), "1") << "dictionary rows stay";
}

TEST_F(UpdateProductTest, RefusesInOrderAndWritesNothing) {
  struct Case {
    UpdateProductRequest request;
    std::string text;
  };
  // Several requests hold more than one fault, and the expected text shows which check comes
  // first. An id of 0 beats an empty name, and a wrongly cased status beats a negative warranty. A
  // name of spaces and a no-break space counts as blank. The later cases add a new brand or
  // category to show that a refused save leaves no dictionary row behind.
  const Case cases[] = {
      {{.id = 0, .name = ""}, "Geçerli bir ürün seçilmeli."},
      {{.id = id_, .name = " \u00a0 "}, "Ürün adı bos olamaz."},
      {{.id = id_, .name = "X", .warranty_period_months = -1, .status = "Active"},
       "Varyant durumu active veya passive olmalı."},
      {{.id = id_ + 1, .name = "X", .brand = "Yeni Marka"}, "Ürün bulunamadı."},
      {{.id = id_,
        .name = "X",
        .brand = "Yeni Marka",
        .category_path = "Yeni",
        .warranty_period_months = -1},
       "Garanti süresi negatif olamaz."},
      {{.id = id_, .name = "X", .brand = "Yeni Marka", .shipping_time_days = -3},
       "Kargo süresi negatif olamaz."},
  };
  const std::string before = editable();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(error_text([&] { update_product(profile(), c.request); }), c.text);
  }
  EXPECT_EQ(editable(), before);
  EXPECT_EQ(row("SELECT COUNT(*) FROM local_brands"), "0");
  EXPECT_EQ(row("SELECT COUNT(*) FROM local_categories"), "0");
}

TEST_F(UpdateProductTest, LinksTheExistingLocalBrandByTheDictionaryKey) {
  // The row is inactive and has an old timestamp, so a save that reactivated, renamed or rewrote
  // it would be noticed.
  exec(R"(INSERT INTO local_brands (id, name, normalized_name, is_active, created_at, updated_at)
          VALUES (7, 'Işık', 'işik', 0, 'then', 'then'))");
  // "IŞIK" trims and lower-cases to "işik", the key of row 7. The product keeps the text as typed,
  // apart from the outer spaces, and links to that row although it is spelled "Işık".
  update_product(profile(), {.id = id_, .name = "X", .brand = "  IŞIK "});
  EXPECT_EQ(row("SELECT brand, local_brand_id FROM products WHERE id = " + std::to_string(id_)),
            "IŞIK|7");
  EXPECT_EQ(rows("SELECT id, name, is_active, updated_at FROM local_brands"),
            std::vector<std::string>{"7|Işık|0|then"});

  // "I" lower-cases to "i" by the default rules, never to the Turkish dotless letter.
  update_product(profile(), {.id = id_, .name = "X", .brand = "ILIK"});
  // No row has the key "ilik", so this save adds one, and unlike row 7 it starts active.
  EXPECT_EQ(row("SELECT name, normalized_name, is_active FROM local_brands WHERE id <> 7"),
            "ILIK|ilik|1");
}

// An imported product saved as the edit dialog sends it back: the brand and category texts as
// listed, the product's (absent) option names, its first variant as loaded.
TEST_F(UpdateProductTest, SavingAnImportedProductUnchangedAddsNoDictionaryRowAndKeepsOptionNames) {
  // The cases mix Turkish letters, upper case and an ampersand with option names that are full,
  // have a gap in the middle or are missing altogether.
  const struct {
    std::string brand;
    std::string category;
    std::vector<std::optional<std::string>> option_names;
    std::string stored_names;
  } cases[] = {
      {"Marka Şen", "Giyim > Kadın", {"Renk", "Beden", std::nullopt}, "Renk|Beden|NULL"},
      {"Işıklı Şenol Tekstil", "Ev > Işık & Aydınlatma", {"Renk", std::nullopt, "Desen"},
       "Renk|NULL|Desen"},
      {"ÇAĞ", "Çanta", {std::nullopt, std::nullopt, std::nullopt}, "NULL|NULL|NULL"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.brand);
    const std::int64_t product = insert_product("Kazak");
    // Each case adds its own product, so ten times the product id gives a variant id that no other
    // case uses.
    const std::int64_t variant = product * 10;
    {
      // The feed import's own writer makes the dictionary rows and links the product.
      database::PooledConnection db = profile().db->acquire();
      import::LocalCatalogLinker linker(*db);
      const auto brand = linker.ensure_local_brand_by_name(c.brand, "then");
      const auto category = linker.ensure_local_category_tree(c.category, "then");
      SQLite::Statement link(*db, R"(
        UPDATE products SET brand = ?1, local_brand_id = ?2, category_path = ?3,
                            local_category_id = ?4
        WHERE id = ?5)");
      // Stores the names the linker returned, not the raw case texts, next to their ids, so that
      // text and link agree as the linker made them.
      database::bind_values(link, brand.name, brand.id, category.name, category.id, product);
      link.exec();
      SQLite::Statement insert(*db, R"(
        INSERT INTO product_variants (id, product_id, sku, option_1_name, option_1_value,
                                      option_2_name, option_2_value, option_3_name,
                                      option_3_value, sale_price, stock_quantity, created_at,
                                      updated_at)
        VALUES (?1, ?2, 'S-1', ?3, 'Kırmızı', ?4, 'M', ?5, 'Düz', 10, 3, 'then', 'then'))");
      // An empty optional is bound as NULL, which row() prints as "NULL" in the expected option
      // names.
      database::bind_values(insert, variant, product, c.option_names[0], c.option_names[1],
                            c.option_names[2]);
      insert.exec();
    }
    // The links and counts are recorded after the import step and before the saves, since the
    // import itself adds dictionary rows.
    const std::string links =
        row("SELECT local_brand_id, local_category_id FROM products WHERE id = " +
            std::to_string(product));
    const std::string brands = row("SELECT COUNT(*) FROM local_brands");
    const std::string categories = row("SELECT COUNT(*) FROM local_categories");

    // Read back from the table because the dialog sends the stored text, which need not equal the
    // text of the case.
    const std::string brand = row("SELECT brand FROM products WHERE id = " + std::to_string(product));
    const std::string category =
        row("SELECT category_path FROM products WHERE id = " + std::to_string(product));
    update_product(profile(),
                   {.id = product, .name = "Kazak", .brand = brand, .category_path = category});
    // The request carries option values but no option names. The names have to survive on the
    // variant row, including the gaps between them, as the last check of the loop shows.
    UpdateProductVariantRequest unchanged;
    unchanged.id = variant;
    unchanged.product_id = product;
    unchanged.sku = "S-1";
    unchanged.option_1_value = "Kırmızı";
    unchanged.option_2_value = "M";
    unchanged.option_3_value = "Düz";
    unchanged.sale_price = 10;
    unchanged.stock_quantity = 3;
    update_product_variant(profile(), unchanged);

    EXPECT_EQ(row("SELECT local_brand_id, local_category_id FROM products WHERE id = " +
                  std::to_string(product)),
              links);
    EXPECT_EQ(row("SELECT COUNT(*) FROM local_brands"), brands);
    EXPECT_EQ(row("SELECT COUNT(*) FROM local_categories"), categories);
    EXPECT_EQ(row("SELECT option_1_name, option_2_name, option_3_name FROM product_variants "
                  "WHERE id = " +
                  std::to_string(variant)),
              c.stored_names);
  }
}

// A profile an older build filled: its dictionary rows carry the keys of an older rule, and where
// two rows meet under the current key both stay. A save of its products as the dialog shows them
// adds no row and moves no link, whichever of two such rows a product links.
TEST_F(UpdateProductTest, SavingUnchangedKeepsTheLinksOfRowsAnOlderKeyRuleWrote) {
  // Row 7 keeps the dotless letter in its key, where the test above expects "I" to become "i".
  // Setting user_version to 0 resets the version number SQLite keeps in the file before initialize
  // runs on it again.
  exec(R"(
    INSERT INTO local_brands (id, name, normalized_name, created_at, updated_at)
      VALUES (7, 'Işık Tekstil', 'ışık tekstil', 'then', 'then'),
             (8, 'marka şen', 'marka şen', 'then', 'then'),
             (9, 'Marka Sen', 'marka sen', 'then', 'then');
    INSERT INTO local_categories (id, name, full_path, normalized_path, created_at, updated_at)
      VALUES (9, 'Çanta', 'Çanta', 'çanta', 'then', 'then');
    PRAGMA user_version = 0;)");
  // The last case is the hard one: "MARKA SEN" lower-cases to the key written for row 9, yet its
  // product links to row 8. Looking the brand up by its text alone could move that link.
  const struct {
    std::string brand;
    std::int64_t brand_id;
  } cases[] = {{"Işık Tekstil", 7}, {"marka şen", 8}, {"Marka Sen", 9}, {"MARKA SEN", 8}};
  // The products are all written before the one reopening below, so their ids are kept here, at
  // the same index as their cases.
  std::vector<std::int64_t> products;
  for (const auto& c : cases) {
    products.push_back(insert_product("Çanta"));
    exec("UPDATE products SET brand = '" + c.brand + "', local_brand_id = " +
         std::to_string(c.brand_id) + ", category_path = 'Çanta', local_category_id = 9 " +
         "WHERE id = " + std::to_string(products.back()));
  }
  // The program opens the profile again, as at its next start.
  database::initialize(db_path());

  for (std::size_t i = 0; i < products.size(); ++i) {
    SCOPED_TRACE(cases[i].brand);
    // Goes through the command by name with a JSON request, rather than calling update_product
    // directly as most tests here do.
    ok("update_product", request({{"id", products[i]},
                                  {"name", "Çanta"},
                                  {"brand", cases[i].brand},
                                  {"category_path", "Çanta"}}));
    EXPECT_EQ(row("SELECT local_brand_id, local_category_id FROM products WHERE id = " +
                  std::to_string(products[i])),
              std::to_string(cases[i].brand_id) + "|9");
  }
  // Four saves later there are still three rows with their old names: none was added, merged or
  // renamed.
  EXPECT_EQ(rows("SELECT id, name FROM local_brands ORDER BY id"),
            (std::vector<std::string>{"7|Işık Tekstil", "8|marka şen", "9|Marka Sen"}));
  EXPECT_EQ(rows("SELECT id, name FROM local_categories"), std::vector<std::string>{"9|Çanta"});
}

// The feed import links a product to the entry its looser key finds, under the marketplace's
// form of the name ("ÇINAR TEKSTİL" for "Çınar Tekstil") or a path of the same words. Saved as
// shown, the product keeps those links and adds no entry; a text changed is the entry it names.
TEST_F(UpdateProductTest, SavingUnchangedKeepsTheLinksTheFeedImportMade) {
  // Both entries differ from the texts the product gets next: the brand in letter case, the
  // category path in its missing ">".
  exec(R"(
    INSERT INTO local_brands (id, name, normalized_name, created_at, updated_at)
      VALUES (7, 'Çınar Tekstil', 'çınar tekstil', 'then', 'then');
    INSERT INTO local_categories (id, name, full_path, normalized_path, created_at, updated_at)
      VALUES (5, 'Giyim > Kadın', 'Giyim > Kadın', 'giyim > kadın', 'then', 'then');)");
  exec(
      "UPDATE products SET brand = 'ÇINAR TEKSTİL', local_brand_id = 7, "
      "category_path = 'Giyim Kadın', local_category_id = 5 WHERE id = " +
      std::to_string(id_));
  // Sends back exactly the texts stored on the product, so links 7 and 5 must stay although
  // neither text is spelled like its entry.
  update_product(
      profile(),
      {.id = id_, .name = "Kazak", .brand = "ÇINAR TEKSTİL", .category_path = "Giyim Kadın"});
  EXPECT_EQ(row("SELECT local_brand_id, local_category_id FROM products WHERE id = " +
                std::to_string(id_)),
            "7|5");
  EXPECT_EQ(row("SELECT COUNT(*) FROM local_brands"), "1");
  EXPECT_EQ(row("SELECT COUNT(*) FROM local_categories"), "1");

  // Now the text differs from the stored one, so the old link no longer holds. Plain "C" and "i"
  // do not match "Ç" and "ı", and the save adds row 8 and links the product to it.
  update_product(profile(), {.id = id_, .name = "Kazak", .brand = "Cinar Tekstil"});
  EXPECT_EQ(rows("SELECT id, name FROM local_brands ORDER BY id"),
            (std::vector<std::string>{"7|Çınar Tekstil", "8|Cinar Tekstil"}));
  EXPECT_EQ(row("SELECT local_brand_id FROM products WHERE id = " + std::to_string(id_)), "8");
}

TEST_F(UpdateProductTest, EveryCatalogWriteIsRefusedInAProfileThatReadsAMainCatalog) {
  run_main_catalog_profile();
  const std::string refusal =
      "Bu profil ana katalogdan ürün kullanıyor. Ürün, XML, marka, kategori ve seçenek ana "
      "verileri sadece ana katalog profilinde düzenlenebilir.";
  // The lambdas below capture this by reference, so it has to live until the loop has run them.
  const ProfileScope shop = profile();
  // Requests such as product id 0 with an empty name would fail on their own merits, as the
  // refusal test above shows for update_product. Expecting the same refusal for each write means
  // the profile check has to come before the input checks.
  const std::pair<const char*, std::function<void()>> writes[] = {
      {"update_product", [&] { update_product(shop, {.id = 0, .name = ""}); }},
      {"create_product_variant",
       [&] { create_product_variant(shop, {.product_id = 0, .sale_price = 1}); }},
      {"update_product_variant",
       [&] {
         UpdateProductVariantRequest request;
         request.sale_price = request.stock_quantity = 1;
         update_product_variant(shop, request);
       }},
      {"save_primary_product_image",
       [&] {
         save_primary_product_image(shop, {0, "x"});
       }},
      {"create_manual_product", [&] { create_manual_product(shop, {}); }},
  };
  for (const auto& [write, action] : writes) EXPECT_EQ(error_text(action), refusal) << write;
  // Reading the primary image asks nothing of the catalog owner.
  EXPECT_EQ(get_primary_product_image(shop.db, id_), std::nullopt);
}

}  // namespace
}  // namespace kalvento::core::products
