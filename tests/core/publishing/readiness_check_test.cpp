/*
 * Breaks a product that is ready to publish in one way at a time and compares the messages the
 * readiness check returns. The fixture's catalog starts complete, a piece of SQL or a change of
 * account settings opens a gap, and check() evaluates the product for one marketplace.
 * Table-driven tests restore the catalog after each case, so a change never reaches the next one.
 * The later tests look at what is stored: one new row per evaluated check, none for failures or
 * marketplace listings, and rows in the running profile's own file.
 */
#include "core/publishing/readiness_check.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/db_rows.h"
#include "support/json_columns.h"
#include "support/publishing_catalog.h"
#include "support/set_clock.h"
#include "support/user_error_text.h"

namespace kalvento::core::publishing {
namespace {

using nlohmann::ordered_json;
using Texts = std::vector<std::string>;

// The same text is expected for an unknown product and an unknown marketplace, so it does not tell
// which of the two was missing.
constexpr const char* kNotFound =
    "no rows returned by a query that expected to return at least one row";

class ReadinessCheckTest : public kalvento::testing::PublishingCatalogTest {
 protected:
  // The marketplace comes first here but second in the request built below. Both are std::int64_t,
  // so swapped arguments would still compile.
  ProductReadinessResult check(std::int64_t marketplace_id = kTrendyol,
                               std::int64_t product_id = kProduct) {
    return check_product_readiness(profile(), {product_id, marketplace_id});
  }

  // Goes through check(), so a call that evaluates the product also adds a readiness row.
  Texts messages(std::int64_t marketplace_id = kTrendyol) {
    return check(marketplace_id).missing_fields;
  }

  // One "status|missing_fields" line per stored row; an empty string therefore means that nothing
  // was stored.
  std::string stored_rows() {
    const auto found = rows("SELECT status, missing_fields FROM product_marketplace_readiness");
    std::string joined;
    for (const auto& row : found) joined += row + "\n";
    return joined;
  }

  // The fixed start time is what makes the expected checked_at of 2024-03-01T10:00:00+00:00
  // predictable.
  kalvento::testing::SetClock clock_{kalvento::testing::test_epoch()};
};

TEST_F(ReadinessCheckTest, EachRuleAddsItsMessagesInRuleOrder) {
  // The first case changes nothing and proves that the catalog starts ready. Messages are compared
  // as whole lists, so both their order and the absence of further ones matter. With the variants
  // passive there are no values to read, hence two attribute messages ahead of the one about
  // variants.
  const struct {
    // Padding around a category path or option value is ignored, but source_field must match
    // exactly: "Option_1_value" and "name" both yield no value. A second mapping of attribute 348
    // to the empty option_3_value is reported although the first mapping still has a value.
    const char* change;
    // An option value such as XL is reported only if the attribute has cached values and does not
    // allow custom ones. Numeric sources are compared as text, so tax rates give "20" and "8.5".
    // Variant numbers count active variants: with id 1 passive, id 2 is reported as "Varyant 1".
    Texts messages;
  } cases[] = {
      {"", {}},
      {"UPDATE products SET status = 'passive', name = '  '",
       {"Ürün aktif değil.", "Ürün adı eksik."}},
      {"UPDATE products SET category_path = ' '", {"Kaynak kategori eksik."}},
      {"UPDATE category_mappings SET is_active = 0", {"Pazaryeri kategori eşleşmesi eksik."}},
      {"UPDATE products SET category_path = ' Giyim > Tişört '", {}},
      {"UPDATE products SET brand = NULL", {"Kaynak marka eksik."}},
      {"UPDATE brand_mappings SET is_approved = 0", {"Pazaryeri marka eşleşmesi eksik."}},
      {"UPDATE product_variants SET status = 'passive'",
       {"Zorunlu attribute kaynak değeri eksik: Beden.",
        "Zorunlu attribute kaynak değeri eksik: Renk.", "Aktif varyant yok."}},
      {"UPDATE product_images SET image_url = '  '", {"Ürün görseli eksik."}},
      {"UPDATE product_variants SET sku = ' ', barcode = NULL, sale_price = 0, "
       "stock_quantity = -1 WHERE id = 2",
       {"Varyant 2: SKU eksik.", "Varyant 2: barkod eksik.", "Varyant 2: satış fiyatı geçersiz.",
        "Varyant 2: stok negatif."}},
      // Only active variants are numbered.
      {"UPDATE product_variants SET status = 'passive' WHERE id = 1;"
       "UPDATE product_variants SET sale_price = NULL WHERE id = 2",
       {"Varyant 1: satış fiyatı geçersiz."}},
      // A present value wins over the account's default, even 0.
      {"UPDATE product_variants SET tax_rate = 0 WHERE id = 2", {"Varyant 2: KDV oranı eksik."}},
      {"UPDATE product_variants SET tax_rate = NULL, desi = NULL WHERE id = 3", {}},
      {"UPDATE product_variants SET desi = 0 WHERE id = 1",
       {"Varyant 1: desi/dimensional weight eksik."}},
      {"UPDATE product_variants SET option_2_value = 'XL' WHERE id = 3",
       {"Attribute value eşleşmesi eksik: Beden = XL."}},
      {"UPDATE product_variants SET option_2_value = 'XL' WHERE id = 3;"
       "DELETE FROM marketplace_attribute_values WHERE marketplace_attribute_id = '338'",
       {}},
      {"UPDATE product_variants SET option_2_value = 'XL' WHERE id = 3;"
       "UPDATE marketplace_category_attributes SET allows_custom_value = 1 "
       "WHERE marketplace_attribute_id = '338'",
       {}},
      {"DELETE FROM attribute_mappings WHERE marketplace_attribute_id = '348'",
       {"Zorunlu attribute eşleşmesi eksik: Renk."}},
      {"UPDATE attribute_mappings SET source_field = 'Option_1_value' "
       "WHERE marketplace_attribute_id = '348'",
       {"Zorunlu attribute kaynak değeri eksik: Renk."}},
      {"UPDATE attribute_mappings SET source_field = 'name' WHERE marketplace_attribute_id = '348'",
       {"Zorunlu attribute kaynak değeri eksik: Renk."}},
      {"UPDATE product_variants SET option_1_value = ' Kırmızı ' WHERE id = 2", {}},
      {"UPDATE attribute_mappings SET source_field = 'tax_rate' "
       "WHERE marketplace_attribute_id = '348';"
       "UPDATE product_variants SET tax_rate = 8.5 WHERE id = 2",
       {"Attribute value eşleşmesi eksik: Renk = 20.",
        "Attribute value eşleşmesi eksik: Renk = 8.5."}},
      {"INSERT INTO attribute_mappings (marketplace_id, marketplace_category_id, source_field, "
       "marketplace_attribute_id, created_at, updated_at) "
       "VALUES (1, '411', 'option_3_value', '348', 't', 't')",
       {"Zorunlu attribute kaynak değeri eksik: Renk."}},
      {"UPDATE marketplace_category_attributes SET is_required = 0", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.change);
    exec(c.change);
    EXPECT_EQ(messages(), c.messages);
    // Without this the changes would pile up and later cases would report the gaps of earlier
    // ones.
    restore_catalog();
  }
}

TEST_F(ReadinessCheckTest, AMappedIdOutsideTheCachedCatalogIsReportedAsItsMapping) {
  // Ends in VALUES so that a case only appends its tuples. The last column is is_active, and an
  // inactive brand counts as absent from the catalog.
  const std::string brands =
      "INSERT INTO marketplace_brands (marketplace_id, marketplace_brand_id, name, is_active) "
      "VALUES ";
  // The last column is is_leaf here, not is_active as for brands, so a 0 means a parent category
  // and leads to a different message.
  const std::string categories =
      "INSERT INTO marketplace_categories (marketplace_id, marketplace_category_id, name, is_leaf) "
      "VALUES ";
  // A mapped id is only judged once its own marketplace has cached entries: brand 78 of
  // marketplace 2 leaves the mapping of marketplace 1 unchallenged, while entries of marketplace 1
  // that lack the id make it invalid.
  const struct {
    std::string change;
    Texts messages;
  } cases[] = {
      // Without a cached catalog nothing tells an id from a name.
      {"UPDATE brand_mappings SET marketplace_brand_id = 'Akasya Giyim'", {}},
      {brands + "(1, '100327', 'Akasya Giyim', 1);"
                "UPDATE brand_mappings SET marketplace_brand_id = 'Akasya Giyim'",
       {"Pazaryeri marka eşleşmesi geçersiz: Akasya Giyim pazaryeri kataloğunda yok."}},
      {brands + "(1, '77', 'Marka', 1)", {}},
      {brands + "(1, '77', 'Marka', 0), (1, '78', 'Başka', 1)",
       {"Pazaryeri marka eşleşmesi geçersiz: 77 pazaryeri kataloğunda yok."}},
      {brands + "(2, '78', 'Başka', 1)", {}},
      {categories + "(1, '412', 'Gömlek', 1)",
       {"Pazaryeri kategori eşleşmesi geçersiz: 411 pazaryeri kataloğunda yok."}},
      {categories + "(1, '411', 'Tişört', 1)", {}},
      // A parent category: the marketplace lists products only under the deepest ones.
      {categories + "(1, '411', 'Giyim', 0), (1, '412', 'Tişört', 1)",
       {"Pazaryeri kategori eşleşmesi geçersiz: 411 yaprak kategori değil. Ürünü en alt "
        "kategoriye eşleştirin."}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.change);
    exec(c.change);
    EXPECT_EQ(messages(), c.messages);
    restore_catalog();
  }
}

TEST_F(ReadinessCheckTest, AccountDefaultsApplyToTrendyolOnly) {
  // A cargo company is needed in each case, and a blank one counts as missing. A default weight of
  // 0 does no harm here because the variants still have their own desi. A null pointer stands for
  // an account without settings.
  const struct {
    const char* settings;
    Texts messages;
  } cases[] = {
      {R"({"default_vat_rate": 18, "default_dimensional_weight": 2})",
       {"Varsayılan kargo şirketi eksik."}},
      {R"({"default_cargo_company_id": "  ", "default_dimensional_weight": 2})",
       {"Varsayılan kargo şirketi eksik."}},
      {R"({"default_cargo_company_id": "10", "default_dimensional_weight": 0})", {}},
      {nullptr, {"Varsayılan kargo şirketi eksik."}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.settings ? c.settings : "NULL");
    account_settings(c.settings);
    EXPECT_EQ(messages(), c.messages);
  }
  // Once variant 1 has no desi of its own, the missing default weight shows up as a gap.
  exec("UPDATE product_variants SET desi = NULL WHERE id = 1");
  account_settings(R"({"default_cargo_company_id": "10"})");
  EXPECT_EQ(messages(), Texts{"Varyant 1: desi/dimensional weight eksik."});

  // The company id must be a JSON string. A number makes the check throw instead of reporting a
  // gap, and column 31 is the last digit of 10 in this text.
  account_settings(R"({"default_cargo_company_id": 10})");
  EXPECT_EQ(testing::user_error_text([&] { check(); }),
            "Pazaryeri readiness ayarları geçersiz: invalid type: number for field "
            "`default_cargo_company_id`, expected a string at line 1, column 31");

  // Pazarama neither reads the settings nor asks for images, cargo, VAT or desi.
  exec(R"(
    DELETE FROM product_images;
    UPDATE product_variants SET tax_rate = NULL, desi = NULL;
    INSERT INTO marketplace_accounts (marketplace_id, name, settings, is_active, created_at,
                                      updated_at)
      VALUES (2, 'Pazarama', '5', 1, 't', 't');
    INSERT INTO category_mappings (marketplace_id, source_category_path, marketplace_category_id,
                                   created_at, updated_at)
      VALUES (2, 'Giyim > Tişört', 'p-1', 't', 't');)");
  // The bare 5 in the settings column is not an object and still causes no error. The category
  // mapping was added above, so the brand mapping is the only gap left.
  EXPECT_EQ(messages(kPazarama), Texts{"Pazaryeri marka eşleşmesi eksik."});
}

TEST_F(ReadinessCheckTest, StoresEachOutcomeAsANewRow) {
  EXPECT_EQ(check().status, "ready");
  exec("UPDATE products SET brand = ''");
  const ProductReadinessResult blocked = check();
  // ordered_json compares members in sequence, so this fixes the order of the keys as well as
  // their values.
  EXPECT_EQ(ordered_json(blocked), ordered_json::parse(R"({
    "product_id": 1, "marketplace_id": 1, "status": "blocked",
    "missing_fields": ["Kaynak marka eksik."], "checked_at": "2024-03-01T10:00:00+00:00"})"));
  // The second check adds a row and leaves the earlier "ready" one in place.
  EXPECT_EQ(stored_rows(), "ready|[]\nblocked|[\"Kaynak marka eksik.\"]\n");
}

TEST_F(ReadinessCheckTest, FailuresAndMarketplaceListingsStoreNothing) {
  // Returns the exception text, or "<checked>" if the check went through, so a missing failure
  // shows up as a readable mismatch.
  const auto failure = [&](std::int64_t marketplace_id, std::int64_t product_id) {
    try {
      check(marketplace_id, product_id);
    } catch (const std::exception& error) {
      return std::string(error.what());
    }
    return std::string("<checked>");
  };
  EXPECT_EQ(failure(kTrendyol, 99), kNotFound);
  EXPECT_EQ(failure(99, kProduct), kNotFound);

  // Source 2 marks a marketplace listing. The product is made passive too, yet only the listing
  // message is expected, so the other rules are not applied to it.
  exec("UPDATE products SET xml_source_id = 2, status = 'passive'");
  // Marketplace 99 failed above but gets a normal answer here, so a listing is recognised before
  // the marketplace is looked up.
  for (const std::int64_t marketplace_id : {kTrendyol, std::int64_t{99}}) {
    const ProductReadinessResult listed = check(marketplace_id);
    EXPECT_EQ(listed.status, "blocked");
    EXPECT_EQ(listed.missing_fields,
              Texts{"Pazaryerinden izleme amacıyla içeri alınan kayıt, ürün havuzunda "
                    "yönetilen ürün değildir."});
  }
  EXPECT_EQ(stored_rows(), "");
}

TEST_F(ReadinessCheckTest, AMainCatalogProfileStoresItsChecksOfTheMainCatalogsProducts) {
  run_main_catalog_profile();
  // The settings name a cargo company because a Trendyol check without one is blocked.
  ok("save_marketplace_account", request({{"marketplace_id", 1},
                                          {"name", "Mağaza hesabı"},
                                          {"settings", R"({"default_cargo_company_id": "33"})"},
                                          {"is_active", true}}));
  const ordered_json answer =
      ok("check_product_readiness",
         request({{"product_id", kProduct}, {"marketplace_id", kTrendyol}}));
  EXPECT_EQ(testing::keys_of(answer),
            (Texts{"product_id", "marketplace_id", "status", "missing_fields", "checked_at"}));
  EXPECT_EQ(answer["status"], "ready");
  EXPECT_EQ(stored_rows(), "") << "the main catalog's own file gets no row";
  EXPECT_EQ(
      kalvento::testing::db_rows(profile().database_path,
                                 "SELECT product_id, status FROM product_marketplace_readiness"),
      Texts{"1|ready"});
  // SQLite reports the table, the rowid, the referenced table and the index of the foreign key.
  // The product lives in another file, so this one violation is expected, and the insert only
  // works while foreign keys are not enforced on that connection.
  EXPECT_EQ(kalvento::testing::db_rows(profile().database_path, "PRAGMA foreign_key_check"),
            Texts{"product_marketplace_readiness|1|products|0"})
      << "the row names a product of the main catalog's file";
}

}  // namespace
}  // namespace kalvento::core::publishing
