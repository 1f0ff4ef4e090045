#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "core/products/product_records.h"
#include "core/products/variant_rows.h"
#include "core/profile_scope.h"

namespace kalvento::core::products {

// One variant as the user enters it. Option names are not part of it: a variant always takes its
// product's names when it is saved.
struct CreateProductVariantRequest {
  std::int64_t product_id = 0;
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

// The variant `id` of product `product_id`, with every column replaced by the request's values.
struct UpdateProductVariantRequest : CreateProductVariantRequest {
  std::int64_t id = 0;
};

void from_json(const nlohmann::json& in, CreateProductVariantRequest& request);
void from_json(const nlohmann::json& in, UpdateProductVariantRequest& request);

// Both check the request, give the variant its product's option names, keep its code, SKU and
// barcode unique within the product, write the variant and its image in one transaction and
// answer the stored variant.
ProductVariantDto create_product_variant(const ProfileScope& profile,
                                         const CreateProductVariantRequest& request);
ProductVariantDto update_product_variant(const ProfileScope& profile,
                                         const UpdateProductVariantRequest& request);

// The stored variant as the front-end reads it, from the running profile's own database; an id of
// no variant is the database's row-not-found error.
ProductVariantDto fetch_product_variant(const database::PoolHandle& db, std::int64_t variant_id);

// The product's three option names; a product id of no row is the database's row-not-found error.
OptionNames fetch_product_option_names(const database::PoolHandle& db, std::int64_t product_id);

// "{label} bu ürün altında zaten kullanılıyor." when another variant of the product holds `value`
// (exact comparison) in `column`: "sku", "barcode" or "external_variant_code". An absent value
// passes; the second form does not count the variant `variant_id`.
void ensure_variant_identifier_is_unique(const database::PoolHandle& db, std::int64_t product_id,
                                         std::string_view column, std::string_view label,
                                         const std::optional<std::string>& value);
void ensure_variant_identifier_is_unique_except(const database::PoolHandle& db,
                                                std::int64_t product_id, std::int64_t variant_id,
                                                std::string_view column, std::string_view label,
                                                const std::optional<std::string>& value);

}  // namespace kalvento::core::products
