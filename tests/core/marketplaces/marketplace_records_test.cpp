/*
 * Pins the exact JSON text that the product and price/stock payloads serialize to. The records are
 * filled in, converted to an insertion-ordered JSON value and dumped, so a renamed, reordered or
 * dropped key changes the text and fails the comparison. Optional fields without a value are still
 * written, as null.
 */
#include "core/marketplaces/marketplace_records.h"

#include <gtest/gtest.h>

#include <limits>

namespace kalvento::core::marketplaces {
namespace {

using nlohmann::ordered_json;

TEST(MarketplaceRecordsTest, PayloadsWriteEveryKeyInOrderWithNullsAndFractions) {
  MarketplaceProductPayload product;
  product.product_id = 3;
  product.name = "Ad";
  product.marketplace_brand_id = "b";
  product.marketplace_category_id = "c";
  product.default_vat_rate = 20;
  product.images = {{"u"}};
  MarketplaceProductVariantPayload variant;
  variant.variant_id = 4;
  variant.sale_price = 1199.9;
  variant.currency = "TRY";
  variant.stock_quantity = -1;
  // JSON has no notation for infinity, and the library dumps a non-finite number as null, so
  // tax_rate looks the same as an unset value in the output.
  variant.tax_rate = std::numeric_limits<double>::infinity();
  variant.attributes = {{"9", "Renk", "Mavi", std::nullopt, "Mavi", true}};
  product.variants = {variant};
  // A double keeps its fraction even when whole, so the rate 20 appears as 20.0, while integers
  // such as stock_quantity have none. Unset sku and barcode are plain strings and appear as ""
  // instead of null.
  EXPECT_EQ(ordered_json(product).dump(),
            R"({"product_id":3,"name":"Ad","description":null,"brand":null,)"
            R"("marketplace_brand_id":"b","category_path":null,"marketplace_category_id":"c",)"
            R"("default_cargo_company_id":null,"default_dimensional_weight":null,)"
            R"("default_vat_rate":20.0,"images":[{"url":"u"}],"attributes":[],)"
            R"("variants":[{"variant_id":4,"sku":"","barcode":"","option_1_name":null,)"
            R"("option_1_value":null,"option_2_name":null,"option_2_value":null,)"
            R"("option_3_name":null,"option_3_value":null,"sale_price":1199.9,"currency":"TRY",)"
            R"("stock_quantity":-1,"tax_rate":null,"dimensional_weight":null,)"
            R"("attributes":[{"marketplace_attribute_id":"9","name":"Renk","value":"Mavi",)"
            R"("marketplace_value_id":null,"marketplace_value_name":"Mavi",)"
            R"("is_variant_attribute":true}]}]})");

  // An empty variant list is written as [] and its key is kept.
  EXPECT_EQ(ordered_json(MarketplacePriceStockPayload{8, {}}).dump(),
            R"({"product_id":8,"variants":[]})");
  EXPECT_EQ(ordered_json(MarketplacePriceStockPayload{8, {{1, "s", "b", 20, "TRY", 2}}}).dump(),
            R"({"product_id":8,"variants":[{"variant_id":1,"sku":"s","barcode":"b",)"
            R"("sale_price":20.0,"currency":"TRY","stock_quantity":2}]})");
}

}  // namespace
}  // namespace kalvento::core::marketplaces
