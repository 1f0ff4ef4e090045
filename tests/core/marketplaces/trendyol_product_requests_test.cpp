/*
 * Pins the JSON that Trendyol receives for products and for price and stock, down to the order of
 * the members and the way numbers are written. Payloads go through the item builders, are wrapped
 * in a request type and converted to ordered_json, which keeps insertion order, and the dumped
 * text is compared. Further tests cover the rule that decides between number and text for ids, and
 * the values used when a product leaves things out.
 */
#include "core/marketplaces/trendyol_product_requests.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "support/marketplace_payloads.h"

namespace kalvento::core::marketplaces {
namespace {

using nlohmann::ordered_json;
using ::testing::StartsWith;

// One item per variant, with the product's data repeated in each. Prices, weight and VAT rate are
// written with a decimal point even when whole, as in 100.0, while ids and quantities are
// integers. An attribute carries either attributeValueId or customAttributeValue.
constexpr const char* kGoldenBody =
    R"({"items":[)"
    R"({"barcode":"8690000000071","title":"Pamuklu Elbise","productMainId":"42","brandId":1791,)"
    R"("categoryId":411,"quantity":5,"stockCode":"ELB-KRM-M","dimensionalWeight":1.0,)"
    R"("description":"Pamuklu Elbise","currencyType":"TRY","listPrice":100.0,"salePrice":100.0,)"
    R"("vatRate":18.5,"cargoCompanyId":"",)"
    R"("images":[{"url":"https://cdn.example.com/1.jpg"},{"url":"https://cdn.example.com/2.jpg"}],)"
    R"("attributes":[{"attributeId":10,"customAttributeValue":"Kırmızı"},)"
    R"({"attributeId":338,"attributeValueId":55},{"attributeId":9,"customAttributeValue":"V Yaka"}]},)"
    R"({"barcode":"8690000000088","title":"Pamuklu Elbise","productMainId":"42","brandId":1791,)"
    R"("categoryId":411,"quantity":3,"stockCode":"ELB-MAV-L","dimensionalWeight":2.5,)"
    R"("description":"Pamuklu Elbise","currencyType":"TRY","listPrice":1199.9,"salePrice":1199.9,)"
    R"("vatRate":10.0,"cargoCompanyId":"",)"
    R"("images":[{"url":"https://cdn.example.com/1.jpg"},{"url":"https://cdn.example.com/2.jpg"}],)"
    R"("attributes":[{"attributeId":10,"attributeValueId":6},)"
    R"({"attributeId":338,"attributeValueId":55},{"attributeId":9,"customAttributeValue":"V Yaka"}]}]})";

TEST(TrendyolProductRequestsTest, ATwoVariantProductGivesTheGoldenBody) {
  const auto product = kalvento::testing::two_variant_product();
  EXPECT_EQ(ordered_json(TrendyolProductRequest{build_trendyol_product_items(product)}).dump(),
            kGoldenBody);
  // The preview is the same value with every object's members in alphabetical order.
  const nlohmann::json preview = preview_trendyol_product_request_body(product);
  // Two json values compare equal whatever order the text had, so the check on the order needs the
  // dumped text below.
  EXPECT_EQ(preview, nlohmann::json::parse(kGoldenBody));
  EXPECT_THAT(preview.dump(), StartsWith(R"({"items":[{"attributes":[{"attributeId":10,)"));

  // Here salePrice comes before listPrice, the reverse of the product body.
  EXPECT_EQ(
      ordered_json(TrendyolPriceStockRequest{build_trendyol_price_stock_items(
                       kalvento::testing::two_variant_price_stock())})
          .dump(),
      R"({"items":[{"barcode":"8690000000071","quantity":5,"salePrice":100.0,"listPrice":100.0},)"
      R"({"barcode":"8690000000088","quantity":3,"salePrice":1199.9,"listPrice":1199.9}]})");
}

// Surrounding spaces are ignored for a whole number with at most one sign, so " 411 " gives 411. A
// text that does not qualify comes back untouched, spaces included, as " 5 x" does.
// 12345678901234567890 stays text because it lies above the signed 64-bit maximum of
// 9223372036854775807.
TEST(TrendyolProductRequestsTest, IdentifierValuesAreIntegersOnlyWhenTheWholeTextIsOne) {
  const struct {
    const char* text;
    ordered_json value;
  } cases[] = {
      {" 411 ", 411},
      {"+7", 7},
      {"-12", -12},
      {"-", "-"},
      {"12a", "12a"},
      {"7.0", "7.0"},
      {"12345678901234567890", "12345678901234567890"},
      {" 5 x", " 5 x"},
      {"", ""},
      {"+-1", "+-1"},
  };
  for (const auto& c : cases) EXPECT_EQ(marketplace_id_value(c.text), c.value) << c.text;
}

TEST(TrendyolProductRequestsTest, FallBacksFillEveryMemberOfAProductWithoutDefaults) {
  MarketplaceProductPayload product;
  product.product_id = 1;
  product.name = "Ad";
  product.description = " Açıklama ";
  product.marketplace_brand_id = "marka";
  product.default_cargo_company_id = "17";
  product.default_dimensional_weight = 3;
  product.variants.resize(1);
  product.variants[0].sale_price = std::numeric_limits<double>::quiet_NaN();
  const auto items = build_trendyol_product_items(product);
  ASSERT_EQ(items.size(), 1u);
  // operator[] on a const object requires the key to exist, so the reads below rely on each member
  // being written even when the product gave no value.
  const ordered_json item = items[0];
  EXPECT_EQ(item["description"], " Açıklama ");
  EXPECT_EQ(item["brandId"], "marka");
  EXPECT_EQ(item["categoryId"], "");
  EXPECT_EQ(item["cargoCompanyId"], 17);
  // The dumped text tells 3.0 from 3, which a comparison of numbers would not.
  EXPECT_EQ(item["dimensionalWeight"].dump(), "3.0");
  EXPECT_EQ(item["vatRate"].dump(), "20.0");
  // The stored value has to be null: nlohmann prints a stored NaN as null too, so the dumped text
  // would not show the difference.
  EXPECT_TRUE(item["salePrice"].is_null());
  EXPECT_EQ(item.size(), 16u);
  // Without variants there are no items, as each item stands for a variant.
  EXPECT_TRUE(build_trendyol_product_items(MarketplaceProductPayload{}).empty());
}

}  // namespace
}  // namespace kalvento::core::marketplaces
