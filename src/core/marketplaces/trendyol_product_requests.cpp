/*
 * Builds the bodies of Trendyol's product and price/stock requests from the marketplace-neutral
 * payloads, and short descriptions of them for result messages. The build functions make one item
 * per variant, and the to_json overloads turn items into JSON when a request is converted to
 * ordered_json. That type keeps insertion order, so the order of assignments is the order of
 * members in the body. The preview and the descriptions work on the same built items, so they show
 * the values a request would carry.
 */
#include "core/marketplaces/trendyol_product_requests.h"

#include <fmt/format.h>

#include <algorithm>
#include <numeric>

#include "core/marketplaces/local_results.h"
#include "core/marketplaces/response_fields.h"
#include "core/shared/trim.h"

namespace kalvento::core::marketplaces {
namespace {

using nlohmann::ordered_json;

// Last resort, used when neither the variant nor the product payload gives a value.
constexpr double kDefaultDimensionalWeight = 1.0;
constexpr double kDefaultVatRate = 20.0;

// Sets either the value id or the custom text, never both. Without an id the marketplace's value
// name is used, and failing that the attribute's own value.
TrendyolAttribute trendyol_attribute(const MarketplaceProductAttributePayload& attribute) {
  TrendyolAttribute result;
  result.attribute_id = marketplace_id_value(attribute.marketplace_attribute_id);
  if (attribute.marketplace_value_id) {
    result.attribute_value_id = marketplace_id_value(*attribute.marketplace_value_id);
  } else {
    result.custom_attribute_value = attribute.marketplace_value_name.value_or(attribute.value);
  }
  return result;
}

}  // namespace

// The JSON library finds these overloads through the namespace of their argument types, so they
// must stay outside the unnamed namespace.
void to_json(ordered_json& out, const TrendyolImage& image) {
  out = ordered_json::object();
  out["url"] = image.url;
}

void to_json(ordered_json& out, const TrendyolAttribute& attribute) {
  out = ordered_json::object();
  out["attributeId"] = attribute.attribute_id;
  // An unset optional leaves its member out of the object altogether instead of writing null.
  if (attribute.attribute_value_id) out["attributeValueId"] = *attribute.attribute_value_id;
  if (attribute.custom_attribute_value) {
    out["customAttributeValue"] = *attribute.custom_attribute_value;
  }
}

void to_json(ordered_json& out, const TrendyolProductItem& item) {
  out = ordered_json::object();
  out["barcode"] = item.barcode;
  out["title"] = item.title;
  out["productMainId"] = item.product_main_id;
  out["brandId"] = item.brand_id;
  out["categoryId"] = item.category_id;
  out["quantity"] = item.quantity;
  out["stockCode"] = item.stock_code;
  // JSON cannot express NaN or infinity, so the floating-point members go through finite_or_null.
  out["dimensionalWeight"] = finite_or_null(item.dimensional_weight);
  out["description"] = item.description;
  out["currencyType"] = item.currency_type;
  out["listPrice"] = finite_or_null(item.list_price);
  out["salePrice"] = finite_or_null(item.sale_price);
  out["vatRate"] = finite_or_null(item.vat_rate);
  out["cargoCompanyId"] = item.cargo_company_id;
  // The library converts the vectors element by element, using the overloads for images and
  // attributes above.
  out["images"] = item.images;
  out["attributes"] = item.attributes;
}

void to_json(ordered_json& out, const TrendyolProductRequest& request) {
  out = ordered_json::object();
  // An empty list still gives an "items" array, with nothing in it.
  out["items"] = request.items;
}

void to_json(ordered_json& out, const TrendyolPriceStockItem& item) {
  out = ordered_json::object();
  out["barcode"] = item.barcode;
  out["quantity"] = item.quantity;
  out["salePrice"] = finite_or_null(item.sale_price);
  out["listPrice"] = finite_or_null(item.list_price);
}

void to_json(ordered_json& out, const TrendyolPriceStockRequest& request) {
  out = ordered_json::object();
  out["items"] = request.items;
}

// Ids that read as whole numbers become JSON numbers: " 411 " gives 411. Other text stays a string
// exactly as given, including surrounding spaces, because trimming applies only to the parse.
ordered_json marketplace_id_value(std::string_view text) {
  if (const auto integer = parse_decimal_i64(shared::trim_whitespace(text))) return *integer;
  return std::string(text);
}

// Numeric ids are turned into text, so the order is alphabetical: 338 sorts before 47, since "3"
// comes before "4". An id that is neither text nor an integer gets the empty key and sorts first.
std::string attribute_sort_key(const TrendyolAttribute& attribute) {
  const ordered_json& id = attribute.attribute_id;
  if (id.is_string()) return id.get<std::string>();
  if (const auto integer = json_i64(nlohmann::json(id))) return std::to_string(*integer);
  return "";
}

// Product-level values are repeated in every item, because each variant is sent as a complete item
// of its own. A payload without variants gives an empty list.
std::vector<TrendyolProductItem> build_trendyol_product_items(
    const MarketplaceProductPayload& payload) {
  // A description made only of whitespace counts as missing, and the product name takes its place.
  const bool has_description =
      payload.description && !shared::trim_whitespace(*payload.description).empty();
  std::vector<TrendyolProductItem> items;
  for (const MarketplaceProductVariantPayload& variant : payload.variants) {
    TrendyolProductItem item;
    item.barcode = variant.barcode;
    item.title = payload.name;
    // The same for all variants of the product, which is what ties their separate items together.
    item.product_main_id = std::to_string(payload.product_id);
    item.brand_id = marketplace_id_value(payload.marketplace_brand_id);
    item.category_id = marketplace_id_value(payload.marketplace_category_id);
    item.quantity = variant.stock_quantity;
    item.stock_code = variant.sku;
    // The variant's weight wins, then the product's default, then 1.0. Only presence is tested, so
    // a given 0 is kept.
    item.dimensional_weight = variant.dimensional_weight.value_or(
        payload.default_dimensional_weight.value_or(kDefaultDimensionalWeight));
    item.description = has_description ? *payload.description : payload.name;
    item.currency_type = variant.currency;
    // Both prices come from sale_price, so the item shows no discount.
    item.list_price = variant.sale_price;
    item.sale_price = variant.sale_price;
    item.vat_rate = variant.tax_rate.value_or(payload.default_vat_rate.value_or(kDefaultVatRate));
    item.cargo_company_id = marketplace_id_value(payload.default_cargo_company_id.value_or(""));
    for (const auto& image : payload.images) item.images.push_back({image.url});
    // Product attributes go in before the variant's. An attribute present in both is kept twice.
    for (const auto& attribute : payload.attributes) {
      item.attributes.push_back(trendyol_attribute(attribute));
    }
    for (const auto& attribute : variant.attributes) {
      item.attributes.push_back(trendyol_attribute(attribute));
    }
    // Gives a fixed order by attribute id. The sort is stable, so among equal ids the product's
    // attribute stays ahead of the variant's.
    std::stable_sort(item.attributes.begin(), item.attributes.end(),
                     [](const TrendyolAttribute& a, const TrendyolAttribute& b) {
                       return attribute_sort_key(a) < attribute_sort_key(b);
                     });
    items.push_back(std::move(item));
  }
  return items;
}

std::vector<TrendyolPriceStockItem> build_trendyol_price_stock_items(
    const MarketplacePriceStockPayload& payload) {
  std::vector<TrendyolPriceStockItem> items;
  for (const auto& variant : payload.variants) {
    // Filled by position; the two equal prices are the sale and list price, as in the product
    // items.
    items.push_back(
        {variant.barcode, variant.stock_quantity, variant.sale_price, variant.sale_price});
  }
  return items;
}

// Plain json sorts members by name, so the preview holds the same values as the request body but
// not in the same order.
nlohmann::json preview_trendyol_product_request_body(const MarketplaceProductPayload& payload) {
  return nlohmann::json(
      ordered_json(TrendyolProductRequest{build_trendyol_product_items(payload)}));
}

std::string describe_trendyol_product_items(const std::vector<TrendyolProductItem>& items) {
  std::string first_item = "-";
  if (!items.empty()) {
    const TrendyolProductItem& item = items.front();
    // Dumping as JSON keeps the quotes, so the text shows whether an id is a number (411) or a
    // string ("411").
    first_item = fmt::format(
        "barcode={} stock_code={} category_id={} brand_id={} image_count={} vat_rate={} "
        "dimensional_weight={} attribute_count={}",
        ordered_json(item.barcode).dump(), ordered_json(item.stock_code).dump(),
        item.category_id.dump(), item.brand_id.dump(), item.images.size(),
        display_number(item.vat_rate), display_number(item.dimensional_weight),
        item.attributes.size());
  }
  return fmt::format("trendyol_item_count={} first_item={}", items.size(), first_item);
}

// Unlike the product description, this one writes the barcode without quotes. An empty list gives
// a count and total of 0 and "-" as first item.
std::string describe_trendyol_price_stock_items(const std::vector<TrendyolPriceStockItem>& items) {
  std::string first_item = "-";
  if (!items.empty()) {
    const TrendyolPriceStockItem& item = items.front();
    first_item = fmt::format("barcode={} sale_price={} list_price={} stock={}", item.barcode,
                             display_number(item.sale_price), display_number(item.list_price),
                             item.quantity);
  }
  // The start value sets the type of the running sum; a plain 0 would narrow it to int after each
  // addition. Quantities 5, 0 and 12 give 17.
  const std::int64_t total_stock =
      std::accumulate(items.begin(), items.end(), std::int64_t{0},
                      [](std::int64_t sum, const auto& item) { return sum + item.quantity; });
  return fmt::format("trendyol_item_count={} total_stock={} first_item={}", items.size(),
                     total_stock, first_item);
}

}  // namespace kalvento::core::marketplaces
