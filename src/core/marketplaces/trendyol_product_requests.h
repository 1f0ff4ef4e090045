#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/marketplaces/marketplace_records.h"

namespace kalvento::core::marketplaces {

// The bodies that Trendyol's product and price-and-inventory endpoints take, written with their
// members in the order below. An identifier is a JSON integer when its text is one, else a text.

struct TrendyolImage {
  std::string url;
};

struct TrendyolAttribute {
  nlohmann::ordered_json attribute_id;
  // Either the marketplace's value id or, without one, the value as text.
  std::optional<nlohmann::ordered_json> attribute_value_id;
  std::optional<std::string> custom_attribute_value;
};

struct TrendyolProductItem {
  std::string barcode;
  std::string title;
  std::string product_main_id;
  nlohmann::ordered_json brand_id;
  nlohmann::ordered_json category_id;
  std::int64_t quantity = 0;
  std::string stock_code;
  double dimensional_weight = 0;
  std::string description;
  std::string currency_type;
  double list_price = 0;
  double sale_price = 0;
  double vat_rate = 0;
  nlohmann::ordered_json cargo_company_id;
  std::vector<TrendyolImage> images;
  std::vector<TrendyolAttribute> attributes;
};

struct TrendyolProductRequest {
  std::vector<TrendyolProductItem> items;
};

struct TrendyolPriceStockItem {
  std::string barcode;
  std::int64_t quantity = 0;
  double sale_price = 0;
  double list_price = 0;
};

struct TrendyolPriceStockRequest {
  std::vector<TrendyolPriceStockItem> items;
};

void to_json(nlohmann::ordered_json& out, const TrendyolImage& image);
void to_json(nlohmann::ordered_json& out, const TrendyolAttribute& attribute);
void to_json(nlohmann::ordered_json& out, const TrendyolProductItem& item);
void to_json(nlohmann::ordered_json& out, const TrendyolProductRequest& request);
void to_json(nlohmann::ordered_json& out, const TrendyolPriceStockItem& item);
void to_json(nlohmann::ordered_json& out, const TrendyolPriceStockRequest& request);

// The trimmed text as a JSON integer when it is a signed 64-bit decimal integer (one sign at
// most), else the text exactly as given.
nlohmann::ordered_json marketplace_id_value(std::string_view text);

// The attribute id as text ("" for an id that is neither an integer nor a text); attributes are
// sent in the byte order of these keys, so 10, 338, 9.
std::string attribute_sort_key(const TrendyolAttribute& attribute);

// One item per variant: the product's fields, the variant's own, and the product's attributes
// followed by the variant's, sorted by their ids.
std::vector<TrendyolProductItem> build_trendyol_product_items(
    const MarketplaceProductPayload& payload);
std::vector<TrendyolPriceStockItem> build_trendyol_price_stock_items(
    const MarketplacePriceStockPayload& payload);

// The product body as a JSON value, whose objects list their members alphabetically; reads no
// setting and sends nothing.
nlohmann::json preview_trendyol_product_request_body(const MarketplaceProductPayload& payload);

// "trendyol_item_count=… first_item=barcode=… …" and "trendyol_item_count=… total_stock=…
// first_item=…": what the local results say of the bodies.
std::string describe_trendyol_product_items(const std::vector<TrendyolProductItem>& items);
std::string describe_trendyol_price_stock_items(const std::vector<TrendyolPriceStockItem>& items);

}  // namespace kalvento::core::marketplaces
