/*
 * Turns the payload records into JSON objects. The nlohmann library finds these to_json overloads
 * by the argument's type, so they must stay in the namespace of the records. ordered_json keeps
 * keys in the order of insertion, which makes the order of the assignments the order of the
 * output. Nested lists are converted element by element through the overloads for their types.
 */
#include "core/marketplaces/marketplace_records.h"

#include <cmath>

#include "core/shared/json_fields.h"

namespace kalvento::core::marketplaces {

using nlohmann::ordered_json;
using shared::optional_json;

ordered_json finite_or_null(std::optional<double> value) {
  if (!value || !std::isfinite(*value)) return nullptr;
  return *value;
}

void to_json(ordered_json& out, const MarketplaceProductImagePayload& image) {
  // Assigning a fresh object drops whatever out held before, so no earlier key can survive or
  // upset the order.
  out = ordered_json::object();
  out["url"] = image.url;
}

void to_json(ordered_json& out, const MarketplaceProductAttributePayload& attribute) {
  out = ordered_json::object();
  out["marketplace_attribute_id"] = attribute.marketplace_attribute_id;
  out["name"] = attribute.name;
  out["value"] = attribute.value;
  // An absent value id still gets its key, with null, so the set of keys is the same for each
  // attribute.
  out["marketplace_value_id"] = optional_json(attribute.marketplace_value_id);
  out["marketplace_value_name"] = optional_json(attribute.marketplace_value_name);
  out["is_variant_attribute"] = attribute.is_variant_attribute;
}

void to_json(ordered_json& out, const MarketplaceProductVariantPayload& variant) {
  out = ordered_json::object();
  out["variant_id"] = variant.variant_id;
  out["sku"] = variant.sku;
  out["barcode"] = variant.barcode;
  out["option_1_name"] = optional_json(variant.option_1_name);
  out["option_1_value"] = optional_json(variant.option_1_value);
  out["option_2_name"] = optional_json(variant.option_2_name);
  out["option_2_value"] = optional_json(variant.option_2_value);
  out["option_3_name"] = optional_json(variant.option_3_name);
  out["option_3_value"] = optional_json(variant.option_3_value);
  // The price is a plain double and is always present, yet it passes through the same check: an
  // infinite price is written as null, a price of 0 as 0.0.
  out["sale_price"] = finite_or_null(variant.sale_price);
  out["currency"] = variant.currency;
  out["stock_quantity"] = variant.stock_quantity;
  out["tax_rate"] = finite_or_null(variant.tax_rate);
  out["dimensional_weight"] = finite_or_null(variant.dimensional_weight);
  // Each element goes through the attribute overload above; an empty list is written as [] and not
  // as null.
  out["attributes"] = variant.attributes;
}

// Images, attributes and variants are written last, each as an array. A variant's own attributes
// are nested inside it, apart from the product's attributes. Adding a field here means choosing
// its place, since the position of the assignment sets the position of the key.
void to_json(ordered_json& out, const MarketplaceProductPayload& product) {
  out = ordered_json::object();
  out["product_id"] = product.product_id;
  out["name"] = product.name;
  out["description"] = optional_json(product.description);
  out["brand"] = optional_json(product.brand);
  out["marketplace_brand_id"] = product.marketplace_brand_id;
  out["category_path"] = optional_json(product.category_path);
  out["marketplace_category_id"] = product.marketplace_category_id;
  out["default_cargo_company_id"] = optional_json(product.default_cargo_company_id);
  out["default_dimensional_weight"] = finite_or_null(product.default_dimensional_weight);
  out["default_vat_rate"] = finite_or_null(product.default_vat_rate);
  out["images"] = product.images;
  out["attributes"] = product.attributes;
  out["variants"] = product.variants;
}

// Carries only what identifies a variant and its price, currency and stock; options, tax rate,
// weight and attributes appear in the full product variant alone.
void to_json(ordered_json& out, const MarketplacePriceStockVariantPayload& variant) {
  out = ordered_json::object();
  out["variant_id"] = variant.variant_id;
  out["sku"] = variant.sku;
  out["barcode"] = variant.barcode;
  out["sale_price"] = finite_or_null(variant.sale_price);
  out["currency"] = variant.currency;
  out["stock_quantity"] = variant.stock_quantity;
}

void to_json(ordered_json& out, const MarketplacePriceStockPayload& payload) {
  out = ordered_json::object();
  out["product_id"] = payload.product_id;
  // A payload without variants still has the key, with an empty array.
  out["variants"] = payload.variants;
}

// The two local ids are written as JSON numbers, while the marketplace's order id and the invoice
// number are strings, so leading zeros or letters in them survive.
void to_json(ordered_json& out, const MarketplaceInvoiceSubmissionPayload& payload) {
  out = ordered_json::object();
  out["invoice_id"] = payload.invoice_id;
  out["order_id"] = payload.order_id;
  out["marketplace_order_id"] = payload.marketplace_order_id;
  out["invoice_number"] = payload.invoice_number;
  out["document_url"] = payload.document_url;
}

}  // namespace kalvento::core::marketplaces
