/*
 * Builds fixed sample payloads for marketplace tests: a product, its prices and stock, and an
 * invoice link. The price and stock sample repeats the product's ids, SKUs, barcodes, prices and
 * quantities by hand, so a change to one has to be made in the other.
 */
#include "support/marketplace_payloads.h"

namespace kalvento::testing {

using namespace core::marketplaces;

MarketplaceProductPayload two_variant_product() {
  MarketplaceProductPayload product;
  product.product_id = 42;
  product.name = "Pamuklu Elbise";
  // Blank but not empty, and the category id below has spaces around it; both are part of the
  // sample, so keep them.
  product.description = "   ";
  product.brand = "Koton";
  product.marketplace_brand_id = "1791";
  product.category_path = "Giyim > Elbise";
  product.marketplace_category_id = " 411 ";
  product.default_vat_rate = 18.5;
  product.images = {{"https://cdn.example.com/1.jpg"}, {"https://cdn.example.com/2.jpg"}};
  product.attributes = {{"338", "Materyal", "Pamuk", "55", "Pamuk", false},
                        {"9", "Yaka", "V Yaka", std::nullopt, std::nullopt, false}};

  MarketplaceProductVariantPayload red;
  red.variant_id = 7;
  red.sku = "ELB-KRM-M";
  red.barcode = "8690000000071";
  red.option_1_name = "Renk";
  red.option_1_value = "Kırmızı";
  red.option_2_value = "M";
  red.option_3_name = "Kol";
  red.sale_price = 100.0;
  red.currency = "TRY";
  red.stock_quantity = 5;
  red.attributes = {{"10", "Renk", "Kırmızı", std::nullopt, "Kırmızı", true}};

  // Starts as a copy, so the currency and the option names carry over, including option 3, which
  // has a name but no value. Tax rate and dimensional weight are set on this variant only.
  MarketplaceProductVariantPayload blue = red;
  blue.variant_id = 8;
  blue.sku = "ELB-MAV-L";
  blue.barcode = "8690000000088";
  blue.option_1_value = "Mavi";
  blue.option_2_value = "L";
  blue.sale_price = 1199.9;
  blue.stock_quantity = 3;
  blue.tax_rate = 10;
  blue.dimensional_weight = 2.5;
  blue.attributes = {{"10", "Renk", "Mavi", "6", std::nullopt, true}};

  product.variants = {red, blue};
  return product;
}

MarketplacePriceStockPayload two_variant_price_stock() {
  return {42,
          {{7, "ELB-KRM-M", "8690000000071", 100.0, "TRY", 5},
           {8, "ELB-MAV-L", "8690000000088", 1199.9, "TRY", 3}}};
}

MarketplaceInvoiceSubmissionPayload sample_invoice_link() {
  return {7, 9, "TY-1001", "KLV2026000000001", "https://fatura.example.com/KLV2026000000001.pdf"};
}

}  // namespace kalvento::testing
