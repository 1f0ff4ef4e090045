#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace kalvento::core::marketplaces {

// The records that cross the marketplace adapter interface: what callers hand to an adapter
// (the account context, the order fetch options, the payloads) and what it gives back.

// The account an operation works for, filled by the caller from the marketplace's row and the
// chosen account row. Adapters never change it.
struct MarketplaceAccountContext {
  std::optional<std::int64_t> account_id;
  std::int64_t marketplace_id = 0;
  std::string marketplace_code;
  std::optional<std::string> credentials;  // the credentials JSON as the credential store gives it
  std::optional<std::string> settings;     // the account's settings JSON, unchanged
};

struct MarketplaceOrderFetchOptions {
  std::optional<std::int64_t> start_date_ms;  // epoch milliseconds, UTC
  std::optional<std::int64_t> end_date_ms;
  std::optional<std::string> status;
  std::uint64_t limit = 500;
};

// Payloads. Written as JSON with their keys in this order; an absent value is written as null, a
// floating-point number always with a fraction part (20.0), a non-finite one as null.

struct MarketplaceProductImagePayload {
  std::string url;
};

struct MarketplaceProductAttributePayload {
  std::string marketplace_attribute_id;
  std::string name;
  std::string value;
  std::optional<std::string> marketplace_value_id;
  std::optional<std::string> marketplace_value_name;
  bool is_variant_attribute = false;
};

struct MarketplaceProductVariantPayload {
  std::int64_t variant_id = 0;
  std::string sku;
  std::string barcode;
  std::optional<std::string> option_1_name;
  std::optional<std::string> option_1_value;
  std::optional<std::string> option_2_name;
  std::optional<std::string> option_2_value;
  std::optional<std::string> option_3_name;
  std::optional<std::string> option_3_value;
  double sale_price = 0;
  std::string currency;
  std::int64_t stock_quantity = 0;
  std::optional<double> tax_rate;
  std::optional<double> dimensional_weight;
  std::vector<MarketplaceProductAttributePayload> attributes;
};

struct MarketplaceProductPayload {
  std::int64_t product_id = 0;
  std::string name;
  std::optional<std::string> description;
  std::optional<std::string> brand;
  std::string marketplace_brand_id;
  std::optional<std::string> category_path;
  std::string marketplace_category_id;
  std::optional<std::string> default_cargo_company_id;
  std::optional<double> default_dimensional_weight;
  std::optional<double> default_vat_rate;
  std::vector<MarketplaceProductImagePayload> images;
  std::vector<MarketplaceProductAttributePayload> attributes;
  std::vector<MarketplaceProductVariantPayload> variants;
};

struct MarketplacePriceStockVariantPayload {
  std::int64_t variant_id = 0;
  std::string sku;
  std::string barcode;
  double sale_price = 0;
  std::string currency;
  std::int64_t stock_quantity = 0;
};

struct MarketplacePriceStockPayload {
  std::int64_t product_id = 0;
  std::vector<MarketplacePriceStockVariantPayload> variants;
};

struct MarketplaceInvoiceSubmissionPayload {
  std::int64_t invoice_id = 0;
  std::int64_t order_id = 0;
  std::string marketplace_order_id;
  std::string invoice_number;
  std::string document_url;
};

// A number as the payloads write it: null when absent or not finite.
nlohmann::ordered_json finite_or_null(std::optional<double> value);

void to_json(nlohmann::ordered_json& out, const MarketplaceProductImagePayload& image);
void to_json(nlohmann::ordered_json& out, const MarketplaceProductAttributePayload& attribute);
void to_json(nlohmann::ordered_json& out, const MarketplaceProductVariantPayload& variant);
void to_json(nlohmann::ordered_json& out, const MarketplaceProductPayload& product);
void to_json(nlohmann::ordered_json& out, const MarketplacePriceStockVariantPayload& variant);
void to_json(nlohmann::ordered_json& out, const MarketplacePriceStockPayload& payload);
void to_json(nlohmann::ordered_json& out, const MarketplaceInvoiceSubmissionPayload& payload);

// Results.

struct MarketplaceSubmissionResult {
  std::string marketplace_code;
  std::string message;
  std::optional<std::string> external_product_id;
  // Present when the marketplace handles the submission as a batch: the caller checks it later.
  std::optional<std::string> batch_request_id;
};

struct MarketplaceSyncResult {
  std::string marketplace_code;
  std::string message;
  std::optional<std::string> batch_request_id;
};

// One item of a batch as the marketplace judged it, named by the barcode it was sent under.
struct MarketplaceBatchItemResult {
  std::string barcode;
  std::string message;  // the item's outcome with the marketplace's own words on it
  bool is_finished = false;
  bool is_success = false;  // meaningful once finished
};

struct MarketplaceBatchResult {
  std::string marketplace_code;
  std::string batch_request_id;
  std::string status;
  std::string message;
  bool is_finished = false;
  bool is_success = false;  // meaningful once finished
  // The items the answer names by barcode, in its order; none when it names none.
  std::vector<MarketplaceBatchItemResult> items;
};

struct MarketplaceInvoiceSubmissionResult {
  std::string marketplace_code;
  std::string message;
};

// What a connection test of an account found: the text for the user, and the catalog's counts
// when the test read the catalog (else 0).
struct MarketplaceConnectionCheck {
  std::string message;
  std::uint64_t category_count = 0;
  std::uint64_t brand_count = 0;
};

struct MarketplaceCatalogCategory {
  std::string marketplace_category_id;
  std::string name;
  std::string full_path;  // names from the root down, joined with " > "
  std::optional<std::string> parent_category_id;
  bool is_leaf = false;
};

struct MarketplaceCatalogBrand {
  std::string marketplace_brand_id;
  std::string name;
};

struct MarketplaceCatalogPayload {
  std::vector<MarketplaceCatalogCategory> categories;
  std::vector<MarketplaceCatalogBrand> brands;
};

struct MarketplaceOrderItemPayload {
  std::optional<std::string> marketplace_line_id;
  std::optional<std::string> sku;
  std::optional<std::string> barcode;
  std::string product_name;
  std::int64_t quantity = 1;
  double unit_price = 0;
  std::optional<double> tax_rate;
  double tax_amount = 0;
  double line_total = 0;
};

struct MarketplaceOrderPayload {
  std::string marketplace_order_id;
  std::optional<std::string> order_number;
  std::string status;
  std::optional<std::string> buyer_name;
  std::optional<std::string> buyer_tax_number;
  std::optional<std::string> buyer_email;
  std::optional<std::string> buyer_phone;
  std::optional<std::string> shipping_address;
  std::optional<std::string> billing_address;
  std::string currency;
  double gross_total = 0;
  double tax_total = 0;
  double discount_total = 0;
  std::optional<std::string> ordered_at;  // as the marketplace wrote it
  std::vector<MarketplaceOrderItemPayload> items;
};

}  // namespace kalvento::core::marketplaces
