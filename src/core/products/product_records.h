#pragma once

#include <SQLiteCpp/Statement.h>

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace kalvento::core::products {

using OptionalText = std::optional<std::string>;

// The filters of the product list; an absent value leaves its filter off.
struct ProductListRequest {
  OptionalText query;
  OptionalText status;
  OptionalText marketplace_status;
  std::optional<std::int64_t> xml_source_id;
  OptionalText issue_filter;
};

void from_json(const nlohmann::json& in, ProductListRequest& request);

// What a product's publication records say, one profile's records at a time. The comma-joined
// lists that hold one element per record (prices, stocks, currencies, listing statuses, managed
// flags) share the records' order, so the screens pair them by position.
struct ProductMarketplaceSummary {
  std::int64_t marketplace_sync_count = 0;
  OptionalText marketplace_codes;
  OptionalText marketplace_names;
  OptionalText marketplace_last_statuses;
  OptionalText marketplace_last_published_at;
  OptionalText marketplace_sale_prices;
  OptionalText marketplace_stock_quantities;
  OptionalText marketplace_currencies;
  OptionalText marketplace_listing_statuses;
  OptionalText marketplace_managed_flags;
  OptionalText marketplace_sale_closed_flags;  // per record, "1" where the seller closed the sale
  OptionalText marketplace_last_seen_at;
};

// One row of the overlay that replaces the summaries read from a main catalog.
struct ProductMarketplaceSummaryRow {
  std::int64_t product_id = 0;
  ProductMarketplaceSummary summary;
};

struct ProductListItemDto {
  std::int64_t id = 0;
  std::string supplier_name;
  std::string xml_source_name;
  std::int64_t xml_source_id = 0;
  OptionalText external_product_code;
  OptionalText group_code;
  std::string name;
  OptionalText description;
  OptionalText brand;
  OptionalText category_path;
  OptionalText option_1_name;
  OptionalText option_2_name;
  OptionalText option_3_name;
  std::optional<std::int64_t> warranty_period_months;
  std::optional<std::int64_t> shipping_time_days;
  OptionalText cargo_company;
  OptionalText cargo_payment_type;
  OptionalText product_condition;
  OptionalText origin_country;
  OptionalText gtin;
  std::string status;
  std::int64_t variant_count = 0;
  std::int64_t total_stock = 0;
  std::optional<double> min_sale_price;
  std::optional<double> max_sale_price;
  OptionalText currency;
  ProductMarketplaceSummary marketplace;
  OptionalText last_seen_at;
  std::string updated_at;
};

struct ProductVariantDto {
  std::int64_t id = 0;
  std::int64_t product_id = 0;
  OptionalText external_variant_code;
  OptionalText sku;
  OptionalText barcode;
  OptionalText option_1_name;
  OptionalText option_1_value;
  OptionalText option_2_name;
  OptionalText option_2_value;
  OptionalText option_3_name;
  OptionalText option_3_value;
  std::optional<double> purchase_price;
  std::optional<double> sale_price;
  std::string currency;
  std::optional<double> tax_rate;
  std::int64_t stock_quantity = 0;
  std::optional<double> weight;
  std::optional<double> desi;
  std::string status;
  OptionalText image_url;
  OptionalText last_seen_at;
  std::string updated_at;
};

void to_json(nlohmann::ordered_json& out, const ProductListItemDto& item);
void to_json(nlohmann::ordered_json& out, const ProductVariantDto& variant);

// The columns of a ProductVariantDto over `product_variants v`, all but the variant's image,
// which a reader of the record takes from the column that follows them.
extern const char* const kProductVariantColumns;

// kProductVariantColumns and then the variant's image: its first image row by sort order, then
// id. The image is looked up per variant, which suits reading one variant.
extern const std::string kProductVariantDtoColumns;

// Reads a row selected with kProductVariantDtoColumns (or kProductVariantColumns and an image).
ProductVariantDto read_product_variant_dto(const SQLite::Statement& row);

}  // namespace kalvento::core::products
