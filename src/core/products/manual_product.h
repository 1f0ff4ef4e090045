#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/profile_scope.h"

namespace kalvento::core::products {

// One explicit variant of a product made by hand; its option names come from the product.
struct CreateManualProductVariantRequest {
  std::optional<std::string> external_variant_code;
  std::optional<std::string> sku;
  std::optional<std::string> barcode;
  std::optional<std::string> option_1_value;
  std::optional<std::string> option_2_value;
  std::optional<std::string> option_3_value;
  std::optional<double> purchase_price;
  double sale_price = 0;
  std::optional<std::string> currency;
  std::optional<double> tax_rate;
  std::int64_t stock_quantity = 0;
  std::optional<double> weight;
  std::optional<double> desi;
  std::optional<std::string> status;
  std::optional<std::string> image_url;
};

// A product typed in by hand. Without explicit variants, the product's own sales fields make its
// single variant, but only when a sale price is given.
struct CreateManualProductRequest {
  std::optional<std::string> external_product_code;
  std::optional<std::string> group_code;
  std::string name;
  std::optional<std::string> description;
  std::optional<std::string> brand;
  std::optional<std::string> category_path;
  std::optional<std::string> option_1_name;
  std::optional<std::string> option_2_name;
  std::optional<std::string> option_3_name;
  std::optional<std::string> sku;
  std::optional<std::string> barcode;
  std::optional<std::string> option_1_value;
  std::optional<std::string> option_2_value;
  std::optional<std::string> option_3_value;
  std::optional<double> purchase_price;
  std::optional<double> sale_price;
  std::optional<std::string> currency;
  std::optional<double> tax_rate;
  std::optional<std::int64_t> stock_quantity;
  std::optional<double> weight;
  std::optional<double> desi;
  std::optional<std::int64_t> warranty_period_months;
  std::optional<std::int64_t> shipping_time_days;
  std::optional<std::string> cargo_company;
  std::optional<std::string> cargo_payment_type;
  std::optional<std::string> product_condition;
  std::optional<std::string> origin_country;
  std::optional<std::string> gtin;
  std::optional<std::string> image_url;
  std::optional<std::vector<std::string>> image_urls;
  std::optional<std::vector<CreateManualProductVariantRequest>> variants;
};

void from_json(const nlohmann::json& in, CreateManualProductVariantRequest& request);
void from_json(const nlohmann::json& in, CreateManualProductRequest& request);

// Writes the product, its variants and images, and the manual supplier and source and the local
// brand and category it needs, in one transaction; answers the new product's id.
std::int64_t create_manual_product(const ProfileScope& profile,
                                   const CreateManualProductRequest& request);

// The checks of the explicit variants, before any database work; messages name the variant's
// 1-based position. Codes, SKUs and barcodes must not repeat inside the request.
void validate_manual_product_variants(const CreateManualProductRequest& request);

// Appends a present value to `seen`, or answers "{label} varyant listesinde tekrar ediyor." when
// `seen` already holds it (exact comparison).
void push_unique_identifier(std::vector<std::string>& seen, const std::optional<std::string>& value,
                            std::string_view label);

}  // namespace kalvento::core::products
