/*
 * Carries product records across two borders: request JSON into filters and list or variant
 * records out to JSON, and variant rows from SQLite into records. The JSON functions sit in the
 * records' own namespace, where nlohmann's argument-dependent lookup finds them. On the database
 * side the column constants and the row reader depend on each other by position, so they have to
 * change together. A new field therefore needs its place in the struct, the JSON writer and, for a
 * variant, the SELECT list and the reader.
 */
#include "core/products/product_records.h"

#include "core/database/sql_values.h"
#include "core/shared/currency_code.h"
#include "core/shared/json_fields.h"

namespace kalvento::core::products {
namespace {

using database::optional_double;
using database::optional_int64;
using database::optional_text;
using shared::optional_field;
using shared::optional_json;

// Writes the summary's keys straight into the caller's object instead of nesting them, so a
// product's JSON stays flat. The caller must have made `out` an object, and the keys land wherever
// it has got to, since ordered_json keeps insertion order.
void put_summary(nlohmann::ordered_json& out, const ProductMarketplaceSummary& summary) {
  out["marketplace_sync_count"] = summary.marketplace_sync_count;
  out["marketplace_codes"] = optional_json(summary.marketplace_codes);
  out["marketplace_names"] = optional_json(summary.marketplace_names);
  out["marketplace_last_statuses"] = optional_json(summary.marketplace_last_statuses);
  out["marketplace_last_published_at"] = optional_json(summary.marketplace_last_published_at);
  out["marketplace_sale_prices"] = optional_json(summary.marketplace_sale_prices);
  out["marketplace_stock_quantities"] = optional_json(summary.marketplace_stock_quantities);
  out["marketplace_currencies"] = optional_json(summary.marketplace_currencies);
  out["marketplace_listing_statuses"] = optional_json(summary.marketplace_listing_statuses);
  out["marketplace_managed_flags"] = optional_json(summary.marketplace_managed_flags);
  out["marketplace_sale_closed_flags"] = optional_json(summary.marketplace_sale_closed_flags);
  out["marketplace_last_seen_at"] = optional_json(summary.marketplace_last_seen_at);
}

}  // namespace

// Sets all five filters, so a request object that is used again is overwritten as a whole. Texts
// are taken as they arrive: trimming and lower-casing, which the filter conditions expect, are not
// done here.
void from_json(const nlohmann::json& in, ProductListRequest& request) {
  request.query = optional_field<std::string>(in, "query");
  request.status = optional_field<std::string>(in, "status");
  request.marketplace_status = optional_field<std::string>(in, "marketplace_status");
  request.xml_source_id = optional_field<std::int64_t>(in, "xml_source_id");
  request.issue_filter = optional_field<std::string>(in, "issue_filter");
}

void to_json(nlohmann::ordered_json& out, const ProductListItemDto& item) {
  // Starting from a fresh object drops whatever `out` held before and fixes the key order to the
  // order of the assignments below.
  out = nlohmann::ordered_json::object();
  out["id"] = item.id;
  out["supplier_name"] = item.supplier_name;
  out["xml_source_name"] = item.xml_source_name;
  out["xml_source_id"] = item.xml_source_id;
  out["external_product_code"] = optional_json(item.external_product_code);
  out["group_code"] = optional_json(item.group_code);
  out["name"] = item.name;
  out["description"] = optional_json(item.description);
  out["brand"] = optional_json(item.brand);
  out["category_path"] = optional_json(item.category_path);
  out["option_1_name"] = optional_json(item.option_1_name);
  out["option_2_name"] = optional_json(item.option_2_name);
  out["option_3_name"] = optional_json(item.option_3_name);
  out["warranty_period_months"] = optional_json(item.warranty_period_months);
  out["shipping_time_days"] = optional_json(item.shipping_time_days);
  out["cargo_company"] = optional_json(item.cargo_company);
  out["cargo_payment_type"] = optional_json(item.cargo_payment_type);
  out["product_condition"] = optional_json(item.product_condition);
  out["origin_country"] = optional_json(item.origin_country);
  out["gtin"] = optional_json(item.gtin);
  out["status"] = item.status;
  out["variant_count"] = item.variant_count;
  out["total_stock"] = item.total_stock;
  out["min_sale_price"] = optional_json(item.min_sale_price);
  out["max_sale_price"] = optional_json(item.max_sale_price);
  out["currency"] = optional_json(item.currency);
  // Lands between "currency" and "last_seen_at"; the summary's own time has the separate key
  // "marketplace_last_seen_at", so the two do not collide.
  put_summary(out, item.marketplace);
  out["last_seen_at"] = optional_json(item.last_seen_at);
  out["updated_at"] = item.updated_at;
}

void to_json(nlohmann::ordered_json& out, const ProductVariantDto& variant) {
  out = nlohmann::ordered_json::object();
  out["id"] = variant.id;
  out["product_id"] = variant.product_id;
  out["external_variant_code"] = optional_json(variant.external_variant_code);
  out["sku"] = optional_json(variant.sku);
  out["barcode"] = optional_json(variant.barcode);
  out["option_1_name"] = optional_json(variant.option_1_name);
  out["option_1_value"] = optional_json(variant.option_1_value);
  out["option_2_name"] = optional_json(variant.option_2_name);
  out["option_2_value"] = optional_json(variant.option_2_value);
  out["option_3_name"] = optional_json(variant.option_3_name);
  out["option_3_value"] = optional_json(variant.option_3_value);
  out["purchase_price"] = optional_json(variant.purchase_price);
  out["sale_price"] = optional_json(variant.sale_price);
  out["currency"] = variant.currency;
  out["tax_rate"] = optional_json(variant.tax_rate);
  out["stock_quantity"] = variant.stock_quantity;
  out["weight"] = optional_json(variant.weight);
  out["desi"] = optional_json(variant.desi);
  out["status"] = variant.status;
  // Written before the two times although the reader takes the image from the last column: JSON
  // order and column order are independent.
  out["image_url"] = optional_json(variant.image_url);
  out["last_seen_at"] = optional_json(variant.last_seen_at);
  out["updated_at"] = variant.updated_at;
}

// Twenty-one columns, read as 0 to 20. The list ends without a comma, so a query that adds an
// image column must supply the comma itself. The alias `v` is fixed here and the query has to use
// it.
const char* const kProductVariantColumns = R"(
  v.id, v.product_id, v.external_variant_code, v.sku, v.barcode,
  v.option_1_name, v.option_1_value, v.option_2_name, v.option_2_value,
  v.option_3_name, v.option_3_value, v.purchase_price, v.sale_price, v.currency, v.tax_rate,
  v.stock_quantity, v.weight, v.desi, v.status, v.last_seen_at, v.updated_at)";

// Adds the image as column 21. The id breaks ties, so images 9 and 4 with the same sort order
// always yield image 4. A variant without an image row gets NULL from the subquery and still
// appears. The constant is built at program start, so another file's global initializer must not
// rely on it.
const std::string kProductVariantDtoColumns = std::string(kProductVariantColumns) + R"(,
  (SELECT pi.image_url FROM product_images pi WHERE pi.variant_id = v.id
   ORDER BY pi.sort_order ASC, pi.id ASC LIMIT 1))";

// Reads by fixed index from column 0, so the variant columns must come first in the SELECT, with
// nothing in front of them. Columns that may be null go through the optional_ helpers; the others
// are read directly.
ProductVariantDto read_product_variant_dto(const SQLite::Statement& row) {
  ProductVariantDto variant;
  variant.id = row.getColumn(0).getInt64();
  variant.product_id = row.getColumn(1).getInt64();
  variant.external_variant_code = optional_text(row.getColumn(2));
  variant.sku = optional_text(row.getColumn(3));
  variant.barcode = optional_text(row.getColumn(4));
  variant.option_1_name = optional_text(row.getColumn(5));
  variant.option_1_value = optional_text(row.getColumn(6));
  variant.option_2_name = optional_text(row.getColumn(7));
  variant.option_2_value = optional_text(row.getColumn(8));
  variant.option_3_name = optional_text(row.getColumn(9));
  variant.option_3_value = optional_text(row.getColumn(10));
  variant.purchase_price = optional_double(row.getColumn(11));
  variant.sale_price = optional_double(row.getColumn(12));
  // The only text that is passed through a further rule on reading, so the record's currency can
  // differ from the stored one.
  variant.currency = shared::currency_code(row.getColumn(13).getString());
  variant.tax_rate = optional_double(row.getColumn(14));
  variant.stock_quantity = row.getColumn(15).getInt64();
  variant.weight = optional_double(row.getColumn(16));
  variant.desi = optional_double(row.getColumn(17));
  variant.status = row.getColumn(18).getString();
  variant.last_seen_at = optional_text(row.getColumn(19));
  variant.updated_at = row.getColumn(20).getString();
  // Column 21 has to exist even when no image is wanted: SQLiteCpp throws on an index beyond the
  // row's columns.
  variant.image_url = optional_text(row.getColumn(21));
  return variant;
}

}  // namespace kalvento::core::products
