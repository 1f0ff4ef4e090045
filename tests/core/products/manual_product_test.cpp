/*
 * Creates products from JSON records and reads the resulting rows back with SQL. A record passes
 * two stages: the reader turns it into a CreateManualProductRequest and throws on missing keys or
 * wrong types, then create_manual_product checks the values and writes supplier, source, brand,
 * category, product, variants and images. The tests cover what a record turns into, which check
 * answers first when several would fail, and that a refusal or a late failure leaves every table
 * empty.
 */
#include "core/products/manual_product.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "support/catalog_commands.h"
#include "support/user_error_text.h"

namespace kalvento::core::products {
namespace {

using kalvento::testing::error_text;
using nlohmann::json;
using ::testing::StartsWith;

// One row of counts in the order suppliers, sources, brands, categories, products, variants,
// images: "1|1|0|0|2|0|0" is one supplier and one source with two products and nothing else.
constexpr const char* kCountAll =
    "SELECT (SELECT COUNT(*) FROM suppliers), (SELECT COUNT(*) FROM xml_sources), "
    "(SELECT COUNT(*) FROM local_brands), (SELECT COUNT(*) FROM local_categories), "
    "(SELECT COUNT(*) FROM products), (SELECT COUNT(*) FROM product_variants), "
    "(SELECT COUNT(*) FROM product_images)";

// Rows come in the order of insertion, so the expected lists follow the order of the variants in
// the record.
constexpr const char* kVariantColumns =
    "SELECT external_variant_code, sku, barcode, option_1_name, option_1_value, option_2_name, "
    "option_2_value, option_3_name, option_3_value, purchase_price, sale_price, calculated_price, "
    "currency, tax_rate, stock_quantity, weight, desi, status FROM product_variants ORDER BY id";

class ManualProductTest : public kalvento::testing::CatalogCommandsTest {
 protected:
  // Both stages run here, so an error may come from reading the record as well as from creating
  // the product.
  std::int64_t create(const json& record) {
    return create_manual_product(profile(), record.get<CreateManualProductRequest>());
  }

  // The first column is 1 for an image tied to a variant and 0 for one that belongs to the product
  // only.
  std::vector<std::string> images() {
    return rows(
        "SELECT variant_id IS NOT NULL, image_url, sort_order, status FROM product_images "
        "ORDER BY id");
  }
};

// A SKU and a stock are given, but no sale price, and no variant is stored for them.
TEST_F(ManualProductTest, ANameAloneMakesAProductWithoutVariantsUnderTheManualSource) {
  // The generated group code contains the time of creation, which the test cannot know exactly, so
  // it is held between two readings of the clock.
  const auto before = std::chrono::system_clock::now();
  const std::int64_t id = create({{"name", " Kazak "}, {"sku", "S"}, {"stock_quantity", 4}});
  const auto after = std::chrono::system_clock::now();

  EXPECT_EQ(rows("SELECT name, code, is_active FROM suppliers"),
            std::vector<std::string>{"Manuel Ürün|manual|1"});
  EXPECT_EQ(rows("SELECT supplier_id, name, source_type, variant_mode, is_active FROM xml_sources"),
            std::vector<std::string>{"1|Manuel Giriş|manual|single|1"});
  EXPECT_EQ(row("SELECT supplier_id, xml_source_id, name, status, local_brand_id, "
                "local_category_id, last_seen_at = created_at AND created_at = updated_at "
                "FROM products WHERE id = " +
                std::to_string(id)),
            "1|1|Kazak|active|NULL|NULL|1");
  const std::string group_code = row("SELECT group_code FROM products");
  ASSERT_THAT(group_code, StartsWith("MAN-"));
  // Skips the four characters of "MAN-"; what follows is the creation time in milliseconds since
  // the epoch.
  const std::int64_t millis = std::stoll(group_code.substr(4));
  using std::chrono::duration_cast;
  using std::chrono::milliseconds;
  // Both bounds are cut to whole milliseconds and include equality, because the whole call may
  // fall within one millisecond.
  EXPECT_GE(millis, duration_cast<milliseconds>(before.time_since_epoch()).count());
  EXPECT_LE(millis, duration_cast<milliseconds>(after.time_since_epoch()).count());
  EXPECT_EQ(row(kCountAll), "1|1|0|0|1|0|0");

  create({{"name", "İkinci"}, {"group_code", " G-2 "}});
  EXPECT_EQ(rows("SELECT supplier_id, xml_source_id, group_code FROM products WHERE id > " +
                 std::to_string(id)),
            std::vector<std::string>{"1|1|G-2"});
  EXPECT_EQ(row(kCountAll), "1|1|0|0|2|0|0") << "the manual supplier and source are reused";
}

// Many records break two rules at once, and the expected text shows which check comes first. A
// record with a negative sale price and a negative purchase price, for example, must name the sale
// price. Reordering the checks changes the answers here.
TEST_F(ManualProductTest, RefusesWithTheFirstFailingCheckAndWritesNothing) {
  struct Case {
    json record;
    std::string text;
  };
  // Valid numbers, but no SKU, barcode, code or option value. The cases on negative numbers
  // therefore also show that numbers are checked before a variant is asked for something to
  // identify it.
  const json variant = {{"sale_price", 1}, {"stock_quantity", 1}};
  auto variant_with = [&](json changes) {
    json v = variant;
    v.update(changes);
    return v;
  };
  // Variants are counted from 1 in the messages. Values are trimmed before duplicates are sought,
  // so " A1" and "A1\t" collide. When code and SKU both repeat, the code is named. A bad product
  // currency is still refused when explicit variants are given, but only after the variants'
  // numbers.
  const Case cases[] = {
      {{{"name", " "}, {"sale_price", -1}}, "Ürün adı bos olamaz."},
      {{{"name", "X"}, {"sale_price", -0.01}, {"purchase_price", -1}},
       "Satış fiyatı negatif olamaz."},
      {{{"name", "X"}, {"purchase_price", -1}, {"tax_rate", -1}}, "Alış fiyatı negatif olamaz."},
      {{{"name", "X"}, {"tax_rate", -1}, {"stock_quantity", -1}}, "KDV oranı negatif olamaz."},
      {{{"name", "X"}, {"stock_quantity", -1}, {"weight", -1}}, "Stok negatif olamaz."},
      {{{"name", "X"}, {"weight", -1}, {"desi", -1}}, "Ağırlık negatif olamaz."},
      {{{"name", "X"}, {"desi", -1}, {"variants", {variant_with({{"sale_price", -1}})}}},
       "Desi negatif olamaz."},
      {{{"name", "X"},
        {"currency", "XXX"},
        {"variants", {variant_with({{"sku", "A"}}), variant_with({{"stock_quantity", -1}})}}},
       "2. varyant stoğu negatif olamaz."},
      {{{"name", "X"}, {"variants", {variant_with({{"sale_price", -1}, {"purchase_price", -1}})}}},
       "1. varyant satış fiyatı negatif olamaz."},
      {{{"name", "X"}, {"variants", {variant_with({{"purchase_price", -1}, {"tax_rate", -1}})}}},
       "1. varyant alış fiyatı negatif olamaz."},
      {{{"name", "X"}, {"variants", {variant_with({{"tax_rate", -1}, {"stock_quantity", -1}})}}},
       "1. varyant KDV oranı negatif olamaz."},
      {{{"name", "X"}, {"sale_price", 1e308}}, "Satış fiyatı en fazla 1.000.000.000 olabilir."},
      {{{"name", "X"}, {"variants", {variant_with({{"purchase_price", 1e10}})}}},
       "1. varyant alış fiyatı en fazla 1.000.000.000 olabilir."},
      {{{"name", "X"}, {"variants", {variant_with({{"currency", "usd"}, {"status", "x"}})}}},
       "Para birimi TRY, USD veya EUR olmalı."},
      {{{"name", "X"}, {"variants", {variant_with({{"status", "x"}})}}},
       "Varyant durumu active veya passive olmalı."},
      {{{"name", "X"},
        {"variants",
         {variant_with({{"sku", "A"}}), variant_with({{"sku", " "}, {"barcode", ""}})}}},
       "2. varyant için en az SKU, barkod, varyant kodu veya seçenek değeri girilmeli."},
      {{{"name", "X"},
        {"variants", {variant_with({{"sku", " A1"}}), variant_with({{"sku", "A1\t"}})}}},
       "SKU varyant listesinde tekrar ediyor."},
      {{{"name", "X"},
        {"variants",
         {variant_with({{"external_variant_code", "V"}, {"sku", "A"}}),
          variant_with({{"external_variant_code", "V"}, {"sku", "A"}})}}},
       "Varyant kodu varyant listesinde tekrar ediyor."},
      {{{"name", "X"},
        {"variants", {variant_with({{"barcode", "B"}}), variant_with({{"barcode", "B"}})}}},
       "Barkod varyant listesinde tekrar ediyor."},
      {{{"name", "X"}, {"currency", "XXX"}, {"variants", {variant_with({{"sku", "A"}})}}},
       "Para birimi TRY, USD veya EUR olmalı."},
      {{{"name", "X"},
        {"brand", "Yeni"},
        {"category_path", "Yeni"},
        {"warranty_period_months", -1}},
       "Garanti süresi negatif olamaz."},
      {{{"name", "X"}, {"brand", "Yeni"}, {"shipping_time_days", -1}},
       "Kargo süresi negatif olamaz."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.record.dump());
    EXPECT_EQ(error_text([&] { create(c.record); }), c.text);
  }
  // The last cases name a new brand or category path and fail on a later field; neither leaves a
  // brand, a category or even the manual supplier behind.
  EXPECT_EQ(row(kCountAll), "0|0|0|0|0|0|0");
}

// Without a list of variants, the product's own sales fields make one variant. The brand is seeded
// inactive and in another case to show that matching ignores both.
TEST_F(ManualProductTest, TheSingleVariantComesFromTheProductsOwnFields) {
  exec(R"(INSERT INTO local_brands (id, name, normalized_name, is_active, created_at, updated_at)
          VALUES (3, 'Marka', 'marka', 0, 'then', 'then'))");
  create({{"name", "Kazak"},
          {"external_product_code", " P-1 "},
          {"brand", " MARKA "},
          {"category_path", "Giyim > Kadın"},
          {"option_1_name", " Renk "},
          {"option_3_name", "Materyal"},
          {"sku", " S-1 "},
          {"barcode", " 869 "},
          {"option_1_value", "Mavi"},
          {"option_2_value", "M"},
          {"sale_price", 0},
          {"currency", " USD "},
          {"weight", 0.5},
          {"image_url", " https://img/x.jpg "}});
  // Names and values of options are independent: option 2 has a value without a name, option 3 a
  // name without a value. A sale price of 0 is a real price and is also taken as calculated price.
  // The tax rate, not given, becomes 20 and the stock 0.
  EXPECT_EQ(
      rows(kVariantColumns),
      std::vector<std::string>{
          "P-1|S-1|869|Renk|Mavi|NULL|M|Materyal|NULL|NULL|0.0|0.0|USD|20.0|0|0.5|NULL|active"});
  // The one image is stored twice, once for the variant and once for the product.
  EXPECT_EQ(images(), (std::vector<std::string>{"1|https://img/x.jpg|0|remote",
                                                "0|https://img/x.jpg|0|remote"}));
  EXPECT_EQ(row("SELECT brand, local_brand_id, category_path FROM products"),
            "MARKA|3|Giyim > Kadın");
  // " MARKA " found brand 3 through its normalized name, so no second brand was added and the
  // existing one stays inactive.
  EXPECT_EQ(row("SELECT id, is_active FROM local_brands"), "3|0");
  // The path is stored as one category under its full text; it is not split at ">" into a parent
  // and a child.
  EXPECT_EQ(row("SELECT name, full_path, normalized_path, parent_id FROM local_categories"),
            "Giyim > Kadın|Giyim > Kadın|giyim > kadın|NULL");

  // Without a product code the variant takes its SKU as its code; an empty list of variants is
  // no list.
  create({{"name", "Atkı"},
          {"sku", "S-2"},
          {"sale_price", 10},
          {"stock_quantity", 3},
          {"tax_rate", 8},
          {"variants", json::array()}});
  // The rows are ordered by id, so the last one is the variant of the product just created.
  EXPECT_EQ(rows(kVariantColumns).back(),
            "S-2|S-2|NULL|NULL|NULL|NULL|NULL|NULL|NULL|NULL|10.0|10.0|TRY|8.0|3|NULL|NULL|active");
}

// The product's SKU "KENDI" and price 99 must appear in no variant, while its option names are
// passed on to all three. "a1" and "A1" are both accepted, because duplicates are compared with
// case.
TEST_F(ManualProductTest, ExplicitVariantsReplaceTheProductsOwnSalesFields) {
  create({{"name", "Kazak"},
          {"option_1_name", "Renk"},
          {"option_2_name", "Beden"},
          {"sku", "KENDI"},
          {"sale_price", 99},
          {"image_url", "x"},
          {"image_urls", {"y"}},
          {"variants",
           {{{"sku", "a1"},
             {"sale_price", 5},
             {"stock_quantity", 2},
             {"option_1_value", "Mavi"},
             {"currency", "EUR"},
             {"status", " passive "},
             {"image_url", " v.jpg "}},
            {{"sku", "A1"},
             {"sale_price", 6},
             {"stock_quantity", 0},
             {"tax_rate", 1},
             {"purchase_price", 4},
             {"weight", -2},
             {"desi", -1}},
            {{"option_2_value", "L"}, {"sale_price", 7}, {"stock_quantity", 1}}}}});
  // The variant code stays NULL even where a SKU is given; only the variant made from the
  // product's own fields falls back to the SKU. Currency, tax rate and status fill in per variant:
  // TRY, 20 and active.
  EXPECT_EQ(
      rows(kVariantColumns),
      (std::vector<std::string>{
          "NULL|a1|NULL|Renk|Mavi|Beden|NULL|NULL|NULL|NULL|5.0|5.0|EUR|20.0|2|NULL|NULL|"
          "passive",
          "NULL|A1|NULL|Renk|NULL|Beden|NULL|NULL|NULL|4.0|6.0|6.0|TRY|1.0|0|-2.0|-1.0|active",
          "NULL|NULL|NULL|Renk|NULL|Beden|L|NULL|NULL|NULL|7.0|7.0|TRY|20.0|1|NULL|NULL|"
          "active"}));
  // The variant's image is written first. The product's list starts its own count, main image "x"
  // at 0 and "y" at 1.
  EXPECT_EQ(images(),
            (std::vector<std::string>{"1|v.jpg|0|remote", "0|x|0|remote", "0|y|1|remote"}));
}

TEST_F(ManualProductTest, TheMainImageGoesInFrontUnlessTheListHoldsIt) {
  struct Case {
    json image_url;
    json image_urls;
    std::vector<std::string> stored;
  };
  // With "x" already in the list, the list's order stands and "x" is not moved forward. Blank
  // entries are dropped before numbering, so "y", " ", "y" gets 0 and 1 without a gap, and repeats
  // are kept.
  const Case cases[] = {
      {"x", {"y", "x"}, {"y|0", "x|1"}},
      {" x ", {"y"}, {"x|0", "y|1"}},
      {nullptr, {"y", " ", "y"}, {"y|0", "y|1"}},
      {"x", nullptr, {"x|0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.image_urls.dump());
    const std::int64_t id =
        create({{"name", "X"}, {"image_url", c.image_url}, {"image_urls", c.image_urls}});
    EXPECT_EQ(rows("SELECT image_url, sort_order FROM product_images WHERE product_id = " +
                   std::to_string(id) + " ORDER BY id"),
              c.stored);
  }
}

// Images are written late, so by the time the trigger aborts, the rows they depend on have been
// inserted. Zero counts in all seven tables, the supplier and source included, show that
// everything shares one transaction.
TEST_F(ManualProductTest, AFailureLateInTheTransactionLeavesNothingBehind) {
  exec(
      "CREATE TRIGGER refuse_images BEFORE INSERT ON product_images "
      "BEGIN SELECT RAISE(ABORT, 'görsel yazılamadı'); END");
  EXPECT_EQ(error_text([&] {
              create({{"name", "X"},
                      {"brand", "Yeni"},
                      {"category_path", "Yeni"},
                      {"sale_price", 1},
                      {"sku", "S"},
                      {"image_urls", {"y"}}});
            }),
            "görsel yazılamadı");
  EXPECT_EQ(row(kCountAll), "0|0|0|0|0|0|0");
}

// Only the reader runs here; create_manual_product is not reached. A variant must bring both its
// sale price and its stock, though a product may omit them, and a fractional stock is refused
// instead of being rounded.
TEST_F(ManualProductTest, TheRequestReaderRefusesMissingKeysAndWrongTypes) {
  const json cases[] = {
      {{"sku", "S"}},
      {{"name", "X"}, {"variants", {{{"sale_price", 1}}}}},
      {{"name", "X"}, {"variants", {{{"stock_quantity", 1}}}}},
      {{"name", "X"}, {"image_urls", {"a", 1}}},
      {{"name", "X"}, {"stock_quantity", 2.5}},
  };
  for (const json& record : cases) {
    SCOPED_TRACE(record.dump());
    EXPECT_THROW(record.get<CreateManualProductRequest>(), std::exception);
  }
  EXPECT_EQ(row(kCountAll), "0|0|0|0|0|0|0");
}

}  // namespace
}  // namespace kalvento::core::products
