/*
 * Builds a product's marketplace payload from the seeded catalog and compares it, or the error
 * text, with the expected outcome. The product, its category and brand mappings, variants, images
 * and attribute mappings flow into one JSON record, and the active account's settings add the
 * defaults. Tests change rows first and then call build() or failure(); the tables of catalog
 * changes restore the seeded rows between cases so that one defect does not hide the next.
 */
#include "core/publishing/product_payload_builder.h"

#include <SQLiteCpp/Exception.h>
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "core/publishing/readiness_check.h"
#include "support/json_columns.h"
#include "support/publishing_catalog.h"

namespace kalvento::core::publishing {
namespace {

using kalvento::testing::column;
using nlohmann::ordered_json;

// The product is looked up together with its mappings, so a missing mapping reads the same as a
// missing product.
constexpr const char* kNotFound =
    "no rows returned by a query that expected to return at least one row";

class ProductPayloadBuilderTest : public kalvento::testing::PublishingCatalogTest {
 protected:
  // Goes straight to the builder without the command layer, and lets its exceptions through; use
  // failure() where an error is expected.
  ordered_json build(std::int64_t marketplace_id = kTrendyol) {
    return build_marketplace_product_payload(profile(), kProduct, marketplace_id);
  }

  // The build's error text, or "<built>".
  std::string failure() {
    // Turning the exception into text lets one table hold both failing cases and cases that must
    // build.
    try {
      build();
    } catch (const std::exception& error) {
      return error.what();
    }
    return "<built>";
  }
};

TEST_F(ProductPayloadBuilderTest, AMappedProductBecomesTheFullPayload) {
  // Variant 3 loses its own weight and tax rate to show that the builder leaves null there instead
  // of filling in the account's 2.0 and 18.0.
  exec("UPDATE product_variants SET desi = NULL, tax_rate = NULL WHERE id = 3");
  const ordered_json payload = build();
  // The three lists are removed from a copy so the scalar fields can be compared at once.
  // ordered_json compares objects pair by pair in sequence, so the order of the keys is checked as
  // well as their values.
  ordered_json head = payload;
  for (const char* list : {"images", "attributes", "variants"}) head.erase(list);
  EXPECT_EQ(head, ordered_json::parse(R"({
    "product_id": 1, "name": "Basic Tişört", "description": " Pamuk ", "brand": "Marka",
    "marketplace_brand_id": "77", "category_path": "Giyim > Tişört",
    "marketplace_category_id": "411", "default_cargo_company_id": "10",
    "default_dimensional_weight": 2.0, "default_vat_rate": 18.0})"));
  EXPECT_EQ(column(payload["images"], "url"),
            (std::vector<std::string>{"https://cdn.example.test/1-a.jpg",
                                      "https://cdn.example.test/1-b.jpg"}));
  // Product-level attributes by name, the local value trimmed and sent as a free value.
  EXPECT_EQ(payload["attributes"], ordered_json::parse(R"([
    {"marketplace_attribute_id": "14", "name": "Materyal", "value": "Pamuk",
     "marketplace_value_id": null, "marketplace_value_name": null, "is_variant_attribute": false},
    {"marketplace_attribute_id": "20", "name": "Ürün Adı", "value": "Basic Tişört",
     "marketplace_value_id": null, "marketplace_value_name": null,
     "is_variant_attribute": false}])"));
  EXPECT_EQ(column(payload["variants"], "variant_id"), (std::vector<std::string>{"1", "2", "3"}));
  // The two attributes show two kinds of value mapping: L has a marketplace name, Large, but no
  // id, while Kırmızı has both the id 1001 and a name. The local value travels beside them in
  // either case.
  EXPECT_EQ(payload["variants"][2], ordered_json::parse(R"({
    "variant_id": 3, "sku": "SKU-3", "barcode": "8690003",
    "option_1_name": "Renk", "option_1_value": "Kırmızı", "option_2_name": "Beden",
    "option_2_value": "L", "option_3_name": null, "option_3_value": null,
    "sale_price": 120.0, "currency": "TRY", "stock_quantity": 5,
    "tax_rate": null, "dimensional_weight": null,
    "attributes": [
      {"marketplace_attribute_id": "338", "name": "Beden", "value": "L",
       "marketplace_value_id": null, "marketplace_value_name": "Large",
       "is_variant_attribute": true},
      {"marketplace_attribute_id": "348", "name": "Renk", "value": "Kırmızı",
       "marketplace_value_id": "1001", "marketplace_value_name": "Kırmızı",
       "is_variant_attribute": true}]})"))
      << "the account's defaults stay in the product record";
  // Variant 1 keeps its own 20.0 and 1.0, which differ from the account's 18.0 and 2.0, so a
  // default that replaced a variant's value would show here.
  EXPECT_EQ(payload["variants"][0]["tax_rate"], 20.0);
  EXPECT_EQ(payload["variants"][0]["dimensional_weight"], 1.0);
}

// The lookup needs an active category mapping of this marketplace and an approved brand mapping.
// The category path is matched exactly: giyim > tişört does not find Giyim > Tişört.
TEST_F(ProductPayloadBuilderTest, WithoutTheMarketplacesMappingsTheProductIsNotFound) {
  const char* cases[] = {
      "UPDATE category_mappings SET marketplace_id = 2",
      "UPDATE category_mappings SET is_active = 0",
      "UPDATE products SET category_path = 'giyim > tişört'",
      "UPDATE products SET brand = NULL",
      "UPDATE brand_mappings SET is_approved = 0",
      "DELETE FROM product_images; DELETE FROM product_variants; DELETE FROM products",
  };
  for (const char* change : cases) {
    SCOPED_TRACE(change);
    exec(change);
    EXPECT_EQ(failure(), kNotFound);
    // Without this the first change would still be in force and the later cases would pass because
    // of it.
    restore_catalog();
  }
}

TEST_F(ProductPayloadBuilderTest, TheFirstActiveVariantWithADefectDecidesTheError) {
  // Variants are checked one after another, with SKU before barcode inside a variant. With a blank
  // barcode on variant 2 and an empty SKU on variant 3 the error is the barcode's; checking SKUs
  // across the whole product first would report variant 3 instead. Blank text counts as missing,
  // zero and negative prices are refused like NULL, and a passive variant's empty SKU does not
  // stop the build.
  const struct {
    const char* change;
    const char* error;
  } cases[] = {
      {"UPDATE product_variants SET sku = '   ' WHERE id = 2", "SKU eksik."},
      {"UPDATE product_variants SET barcode = NULL WHERE id = 2", "Barkod eksik."},
      {"UPDATE product_variants SET sku = NULL, barcode = NULL WHERE id = 2", "SKU eksik."},
      {"UPDATE product_variants SET sale_price = 0 WHERE id = 2", "Satış fiyatı geçersiz."},
      {"UPDATE product_variants SET sale_price = -5 WHERE id = 2", "Satış fiyatı geçersiz."},
      {"UPDATE product_variants SET sale_price = NULL WHERE id = 2", "Satış fiyatı geçersiz."},
      {"UPDATE product_variants SET barcode = ' ' WHERE id = 2;"
       "UPDATE product_variants SET sku = '' WHERE id = 3",
       "Barkod eksik."},
      {"UPDATE product_variants SET sku = '', status = 'passive' WHERE id = 2", "<built>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.change);
    exec(c.change);
    EXPECT_EQ(failure(), c.error);
    restore_catalog();
  }
}

// Having no active variant is no error for the builder: the key stays and holds an empty list.
TEST_F(ProductPayloadBuilderTest, ProductWithoutActiveVariantsHasAnEmptyVariantList) {
  exec("UPDATE product_variants SET status = 'passive'");
  EXPECT_EQ(build()["variants"], ordered_json::array());
}

TEST_F(ProductPayloadBuilderTest, TakesTheFirstEightNonBlankImagesBySortOrderThenId) {
  exec("DELETE FROM product_images");
  for (int id = 1; id <= 10; ++id) {
    // The sort order is id % 3, so ids 3, 6, 9 get 0, ids 1, 4, 7, 10 get 1 and ids 2, 5, 8 get 2.
    // Taking eight in that order ends at u2 and leaves out u5 and u8. Image 4 belongs to variant 2
    // and still keeps its place among the product's images.
    exec(fmt::format(
        "INSERT INTO product_images (id, product_id, variant_id, image_url, sort_order, "
        "created_at) VALUES ({}, 1, {}, 'u{}', {}, 't')",
        id, id == 4 ? "2" : "NULL", id, id % 3));
  }
  // Sort order -1 would put this blank URL first, so it shows that blanks are dropped before the
  // eight are counted.
  exec(
      "INSERT INTO product_images (product_id, image_url, sort_order, created_at) "
      "VALUES (1, '   ', -1, 't')");
  EXPECT_EQ(column(build()["images"], "url"),
            (std::vector<std::string>{"u3", "u6", "u9", "u1", "u4", "u7", "u10", "u2"}));
}

TEST_F(ProductPayloadBuilderTest, IdenticalImageUrlsAreSentOnceInFirstSeenOrder) {
  exec("DELETE FROM product_images");
  // The feed's product image comes back as each variant's own image; blanks around a URL do
  // not make it another one. Repeats do not take the places of the eight.
  const struct {
    const char* variant;
    const char* url;
    int sort_order;
  } rows[] = {{"NULL", "u1", 0}, {"NULL", "u2", 1}, {"1", "u1", 0},    {"2", " u1 ", 0},
              {"3", "u2", 0},    {"NULL", "u3", 2}, {"NULL", "u4", 3}, {"NULL", "u5", 4},
              {"NULL", "u6", 5}, {"NULL", "u7", 6}, {"NULL", "u8", 7}, {"NULL", "u9", 8}};
  for (const auto& image : rows) {
    exec(fmt::format(
        "INSERT INTO product_images (product_id, variant_id, image_url, sort_order, created_at) "
        "VALUES (1, {}, '{}', {}, 't')",
        image.variant, image.url, image.sort_order));
  }
  EXPECT_EQ(column(build()["images"], "url"),
            (std::vector<std::string>{"u1", "u2", "u3", "u4", "u5", "u6", "u7", "u8"}));
}

// TL and the lira sign with a blank before it both become TRY, and variant 3 shows that a stored
// TRY passes through unchanged.
TEST_F(ProductPayloadBuilderTest, AStoredLiraFormTravelsAsTry) {
  exec("UPDATE product_variants SET currency = 'TL' WHERE id = 1");
  exec("UPDATE product_variants SET currency = ' ₺' WHERE id = 2");
  EXPECT_EQ(column(build()["variants"], "currency"),
            (std::vector<std::string>{"TRY", "TRY", "TRY"}));
}

// Each changed mapping breaks one rule: Name differs from name in case, name is a product field on
// the variant attribute 338, sku is a variant field on the product attribute 14, and 999 has no
// catalog row. Renk, attribute 348, is the one mapping left intact.
TEST_F(ProductPayloadBuilderTest, AttributesComeOnlyFromTheirLevelsExactFieldNames) {
  exec(R"(
    UPDATE attribute_mappings SET source_field = 'Name' WHERE marketplace_attribute_id = '20';
    UPDATE attribute_mappings SET source_field = 'name' WHERE marketplace_attribute_id = '338';
    UPDATE attribute_mappings SET source_field = 'sku' WHERE marketplace_attribute_id = '14';
    INSERT INTO attribute_mappings (marketplace_id, marketplace_category_id, source_field,
                                    marketplace_attribute_id, created_at, updated_at)
      VALUES (1, '411', 'barcode', '999', 't', 't');)");
  const ordered_json payload = build();
  EXPECT_EQ(payload["attributes"], ordered_json::array());
  EXPECT_EQ(column(payload["variants"][0]["attributes"], "name"),
            (std::vector<std::string>{"Renk"}))
      << "a mapping of an attribute the cached catalog does not know is not used";
}

TEST_F(ProductPayloadBuilderTest, AVariantAttributeOfTheTaxRateCarriesTheValueReadinessTested) {
  // KDV is required and takes no custom value, so a rate has to match a source_value in the
  // mappings. The rate is stored as a number but mapped as text: 20 must be written as "20", since
  // "20.0" would find no mapping, while 8.5 keeps its decimal.
  exec(R"(
    INSERT INTO marketplace_category_attributes
        (marketplace_id, marketplace_category_id, marketplace_attribute_id, name, is_required,
         is_variant_attribute, allows_custom_value)
      VALUES (1, '411', '50', 'KDV', 1, 1, 0);
    INSERT INTO marketplace_attribute_values (marketplace_id, marketplace_attribute_id,
                                              marketplace_value_id, value_name)
      VALUES (1, '50', '5001', '%20'), (1, '50', '5002', '%8,5');
    INSERT INTO attribute_mappings (marketplace_id, marketplace_category_id, source_field,
                                    marketplace_attribute_id, created_at, updated_at)
      VALUES (1, '411', 'tax_rate', '50', 't', 't');
    INSERT INTO attribute_value_mappings (marketplace_id, marketplace_category_id,
                                          marketplace_attribute_id, source_value,
                                          marketplace_value_id, marketplace_value_name,
                                          created_at, updated_at)
      VALUES (1, '411', '50', '20', '5001', '%20', 't', 't'),
             (1, '411', '50', '8.5', '5002', '%8,5', 't', 't');
    UPDATE product_variants SET tax_rate = 8.5 WHERE id = 2;)");
  // Readiness is asked first so that both sides are tested on the same data: what it accepted as
  // ready must also find its value id in the build.
  EXPECT_EQ(check_product_readiness(profile(), {kProduct, kTrendyol}).status, "ready");

  const ordered_json payload = build();
  // The first number is a position in the variants list and not a variant id, so position 1 is
  // variant 2 with its rate of 8.5.
  for (const auto& [variant, value, value_id] :
       {std::tuple{0, "20", "5001"}, {1, "8.5", "5002"}, {2, "20", "5001"}}) {
    const ordered_json& attributes = payload["variants"][variant]["attributes"];
    // Attributes are sorted by name, which puts KDV at index 1. The assertion stops the test
    // before the lines below read a different attribute.
    ASSERT_EQ(column(attributes, "name"), (std::vector<std::string>{"Beden", "KDV", "Renk"}));
    EXPECT_EQ(attributes[1]["value"], value);
    EXPECT_EQ(attributes[1]["marketplace_value_id"], value_id);
  }
}

// Missing, blank and NULL settings mean no defaults, and so does a null field; unknown keys are
// ignored. Types are not converted: the weight must be a number and the cargo company a string.
// Where the type is wrong, the reported column is the last character of the offending value, such
// as column 7 for the seven characters of "metin".
TEST_F(ProductPayloadBuilderTest, AccountSettingsGiveTheDefaultsOrFailTheBuild) {
  const std::string invalid = "Pazaryeri ürün varsayılan ayarları geçersiz: ";
  const struct {
    const char* settings;
    std::string outcome;
  } cases[] = {
      {"{}", "<built>"},
      {"   ", "<built>"},
      {nullptr, "<built>"},
      {R"({"default_vat_rate": null, "other": [1]})", "<built>"},
      {"5", invalid + "invalid type: number, expected an object at line 1, column 1"},
      {R"("metin")", invalid + "invalid type: string, expected an object at line 1, column 7"},
      {R"({"default_dimensional_weight": "2"})",
       invalid + "invalid type: string for field `default_dimensional_weight`, expected a number "
                 "at line 1, column 34"},
      {R"({"default_cargo_company_id": 10})",
       invalid + "invalid type: number for field `default_cargo_company_id`, expected a string "
                 "at line 1, column 31"},
      {"{", invalid + "parse error at line 1, column 2: syntax error while parsing object key - "
                      "unexpected end of input; expected string literal"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.settings ? c.settings : "NULL");
    account_settings(c.settings);
    // ASSERT leaves the test on a mismatch, so the unguarded build() below runs just for settings
    // that have already built once.
    ASSERT_EQ(failure(), c.outcome);
    if (c.outcome != "<built>") continue;
    const ordered_json payload = build();
    EXPECT_TRUE(payload["default_cargo_company_id"].is_null());
    EXPECT_TRUE(payload["default_vat_rate"].is_null());
  }
  // The settings 5 fail the build for an active account, so building without an error shows that
  // an inactive account's settings are not parsed.
  exec("UPDATE marketplace_accounts SET is_active = 0");
  account_settings("5");
  EXPECT_TRUE(build()["default_dimensional_weight"].is_null()) << "only an active account counts";
}

// The product and its three variants come from the main catalog while the defaults come from the
// profile's own account. The build works before such an account exists, with null defaults.
TEST_F(ProductPayloadBuilderTest, AMainCatalogProfilePublishesItsCatalogWithItsOwnAccount) {
  run_main_catalog_profile();
  EXPECT_TRUE(build()["default_cargo_company_id"].is_null())
      << "the main catalog's account is not the shop's";
  // The settings travel as a string that holds JSON, in the same form the builder later parses.
  ok("save_marketplace_account", request({{"marketplace_id", 1},
                                          {"name", "Mağaza hesabı"},
                                          {"settings", R"({"default_cargo_company_id": "33"})"},
                                          {"is_active", true}}));
  const ordered_json payload = build();
  EXPECT_EQ(payload["default_cargo_company_id"], "33");
  EXPECT_EQ(payload["variants"].size(), 3u);
}

}  // namespace
}  // namespace kalvento::core::publishing
