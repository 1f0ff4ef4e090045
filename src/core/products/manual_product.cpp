/*
 * Turns the JSON of a hand-entered product into catalog rows. Parsing only copies fields;
 * create_manual_product then checks amounts and explicit variants before it takes a connection,
 * and does the rest in one transaction. Inside it the supplier, source, brand and category ids are
 * resolved first because the product row stores them, and the product row comes before its
 * variants and images because those store its id. Texts trimmed for the product row are reused for
 * the variants, so both carry the same option names. An exception before the commit rolls back
 * every row, including a newly made supplier or brand.
 */
#include "core/products/manual_product.h"

#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>
#include <fmt/format.h>

#include <algorithm>
#include <chrono>

#include "core/database/sql_values.h"
#include "core/products/local_dictionary_links.h"
#include "core/products/manual_source.h"
#include "core/products/product_field_rules.h"
#include "core/products/product_text_rules.h"
#include "core/products/variant_request_fields.h"
#include "core/products/variant_rows.h"
#include "core/shared/json_fields.h"
#include "core/shared/names.h"
#include "core/shared/timestamps.h"
#include "core/shared/trim.h"
#include "platform/user_error.h"

namespace kalvento::core::products {
namespace {

using database::bind_optional;
using shared::optional_field;
using shared::required_field;

// Stands in only for an absent rate, on both variant paths: a request without tax_rate stores 20,
// while an explicit 0 stays 0.
constexpr double kDefaultTaxRate = 20;

// The product-level texts that the whole creation works with, trimmed once.
struct TrimmedProduct {
  // Filled before the transaction starts; the other members are filled inside it, after the
  // supplier and source are resolved.
  std::string name;
  // Also serves as the variant code of the single variant; when absent, that variant takes its SKU
  // instead.
  std::optional<std::string> external_product_code;
  // Not optional, unlike its neighbours: a request without a code gets a made one, so the product
  // row is given a group code in either case.
  std::string group_code;
  std::optional<std::string> brand;
  std::optional<std::string> category_path;
  // One set for the whole product: written to the product row and copied into each variant's
  // values.
  OptionNames option_names;
};

// A group code for a product entered without one: "MAN-" and the Unix time in milliseconds.
std::string made_group_code() {
  const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::system_clock::now().time_since_epoch());
  // A clock reading of 1234567890123 ms gives "MAN-1234567890123".
  return fmt::format("MAN-{}", millis.count());
}

// Writes the product row and answers its id. The supplier, source, brand and category ids must
// already be resolved on the same connection, and the caller's transaction must be open, since
// this function neither begins nor commits one.
std::int64_t insert_product_row(SQLite::Database& db, const CreateManualProductRequest& request,
                                const TrimmedProduct& product, std::int64_t supplier_id,
                                std::int64_t xml_source_id,
                                std::optional<std::int64_t> local_brand_id,
                                std::optional<std::int64_t> local_category_id,
                                const std::string& now) {
  // These two counts are checked here, not with the others at the start of create_manual_product.
  // If one is refused, the supplier, source, brand and category rows may already be written, and
  // the caller's rollback is what removes them.
  ensure_count(request.warranty_period_months, "Garanti süresi");
  ensure_count(request.shipping_time_days, "Kargo süresi");
  SQLite::Statement insert(db, R"(
    INSERT INTO products
      (supplier_id, xml_source_id, external_product_code, group_code, name, description, brand,
       category_path, option_1_name, option_2_name, option_3_name, warranty_period_months,
       shipping_time_days, cargo_company, cargo_payment_type, product_condition, origin_country,
       gtin, local_brand_id, local_category_id, status, last_seen_at, created_at, updated_at)
    VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18, ?19,
            ?20, 'active', ?21, ?21, ?21))");
  insert.bind(1, supplier_id);
  insert.bind(2, xml_source_id);
  bind_optional(insert, 3, product.external_product_code);
  insert.bind(4, product.group_code);
  insert.bind(5, product.name);
  bind_optional(insert, 6, shared::trimmed_non_empty(request.description));
  bind_optional(insert, 7, product.brand);
  bind_optional(insert, 8, product.category_path);
  // k runs 0 to 2 and fills parameters 9, 10 and 11, which are option_1_name to option_3_name; the
  // order of the array must match the order of the columns.
  for (int k = 0; k < 3; ++k) bind_optional(insert, 9 + k, product.option_names[k]);
  bind_optional(insert, 12, request.warranty_period_months);
  bind_optional(insert, 13, request.shipping_time_days);
  bind_optional(insert, 14, shared::trimmed_non_empty(request.cargo_company));
  bind_optional(insert, 15, shared::trimmed_non_empty(request.cargo_payment_type));
  bind_optional(insert, 16, shared::trimmed_non_empty(request.product_condition));
  bind_optional(insert, 17, shared::trimmed_non_empty(request.origin_country));
  bind_optional(insert, 18, shared::trimmed_non_empty(request.gtin));
  bind_optional(insert, 19, local_brand_id);
  bind_optional(insert, 20, local_category_id);
  // Parameter 21 is used three times in the SQL, so last_seen_at, created_at and updated_at start
  // out equal.
  insert.bind(21, now);
  insert.exec();
  // SQLite keeps this id per connection and overwrites it at the next insert, so it has to be read
  // before the variants and images are written.
  return db.getLastInsertRowid();
}

// Maps one listed variant to the values that are stored. Nothing is inherited from the product's
// own sales fields: only the option names come from the product, and a missing variant code is
// left absent, not replaced by the SKU.
ProductVariantValues explicit_variant_values(const CreateManualProductVariantRequest& variant,
                                             const OptionNames& option_names) {
  ProductVariantValues values;
  values.external_variant_code = shared::trimmed_name(variant.external_variant_code, kVariantCode);
  values.sku = shared::trimmed_name(variant.sku, kSku);
  values.barcode = shared::trimmed_name(variant.barcode, kBarcode);
  values.option_names = option_names;
  values.option_values = {shared::trimmed_name(variant.option_1_value, kOptionValue),
                          shared::trimmed_name(variant.option_2_value, kOptionValue),
                          shared::trimmed_name(variant.option_3_value, kOptionValue)};
  values.purchase_price = variant.purchase_price;
  values.sale_price = variant.sale_price;
  // validate_manual_product_variants already ran this check but dropped the result; here the
  // returned value is the one stored. The same holds for the status below.
  values.currency = validate_currency(variant.currency);
  values.tax_rate = variant.tax_rate.value_or(kDefaultTaxRate);
  values.stock_quantity = variant.stock_quantity;
  values.weight = variant.weight;
  values.desi = variant.desi;
  values.status = validate_status(variant.status);
  values.image_url = shared::trimmed_non_empty(variant.image_url);
  return values;
}

// The single variant made from the product's own sales fields.
ProductVariantValues single_variant_values(const CreateManualProductRequest& request,
                                           const TrimmedProduct& product, double sale_price,
                                           const std::string& currency) {
  // Counterpart of explicit_variant_values for a request without listed variants. The sale price
  // and currency arrive as arguments because the caller has already established that the price is
  // present and has validated the currency.
  ProductVariantValues values;
  values.sku = shared::trimmed_name(request.sku, kSku);
  // Needs the SKU set just above. With product code "P1" and SKU "S1" the variant code is "P1";
  // without a product code it is "S1"; with neither it stays absent.
  values.external_variant_code =
      product.external_product_code ? product.external_product_code : values.sku;
  values.barcode = shared::trimmed_name(request.barcode, kBarcode);
  values.option_names = product.option_names;
  values.option_values = {shared::trimmed_name(request.option_1_value, kOptionValue),
                          shared::trimmed_name(request.option_2_value, kOptionValue),
                          shared::trimmed_name(request.option_3_value, kOptionValue)};
  values.purchase_price = request.purchase_price;
  values.sale_price = sale_price;
  values.currency = currency;
  values.tax_rate = request.tax_rate.value_or(kDefaultTaxRate);
  // An absent stock is stored as 0, the same start value that a listed variant's stock has.
  values.stock_quantity = request.stock_quantity.value_or(0);
  values.weight = request.weight;
  values.desi = request.desi;
  values.status = "active";
  values.image_url = shared::trimmed_non_empty(request.image_url);
  return values;
}

// The product-level image URLs in display order: the list trimmed without blanks (repeats stay),
// with the main image in front unless the list already holds it.
std::vector<std::string> product_image_urls(const CreateManualProductRequest& request) {
  std::vector<std::string> urls;
  // An absent list is looped over as an empty one. value_or returns a copy, which the range-for
  // keeps alive until the loop ends.
  for (const std::string& url : request.image_urls.value_or(std::vector<std::string>{})) {
    if (auto trimmed = shared::trimmed_non_empty(url)) urls.push_back(std::move(*trimmed));
  }
  const auto main_url = shared::trimmed_non_empty(request.image_url);
  // Compares trimmed texts exactly. For the list a, b a main image " b " changes nothing, so b
  // stays second; a main image c gives c, a, b.
  if (main_url && std::find(urls.begin(), urls.end(), *main_url) == urls.end()) {
    urls.insert(urls.begin(), *main_url);
  }
  return urls;
}

// The rows leave variant_id out and so describe the product as a whole. The order of the list
// becomes the sort order, which primary_image.cpp uses to pick the primary image.
void insert_product_images(SQLite::Database& db, std::int64_t product_id,
                           const std::vector<std::string>& urls, const std::string& now) {
  SQLite::Statement insert(db, R"(
    INSERT INTO product_images (product_id, image_url, sort_order, status, created_at)
    VALUES (?1, ?2, ?3, 'remote', ?4))");
  for (std::size_t i = 0; i < urls.size(); ++i) {
    // A statement that has run must be reset before SQLite accepts new bindings for it.
    insert.reset();
    insert.bind(1, product_id);
    insert.bind(2, urls[i]);
    // Positions count from 0, so the first URL sorts ahead of the others.
    insert.bind(3, static_cast<std::int64_t>(i));
    insert.bind(4, now);
    insert.exec();
  }
}

}  // namespace

// nlohmann::json finds this overload by argument type when the request below reads its list of
// variants, so it must stay in the namespace of the struct.
void from_json(const nlohmann::json& in, CreateManualProductVariantRequest& request) {
  read_variant_fields(in, request);
}

// Only the name is required. The other fields keep "absent" apart from a given value, and later
// steps depend on that: an absent tax rate gets the default, and an absent sale price means no
// single variant.
void from_json(const nlohmann::json& in, CreateManualProductRequest& request) {
  request.external_product_code = optional_field<std::string>(in, "external_product_code");
  request.group_code = optional_field<std::string>(in, "group_code");
  request.name = required_field<std::string>(in, "name");
  request.description = optional_field<std::string>(in, "description");
  request.brand = optional_field<std::string>(in, "brand");
  request.category_path = optional_field<std::string>(in, "category_path");
  request.option_1_name = optional_field<std::string>(in, "option_1_name");
  request.option_2_name = optional_field<std::string>(in, "option_2_name");
  request.option_3_name = optional_field<std::string>(in, "option_3_name");
  request.sku = optional_field<std::string>(in, "sku");
  request.barcode = optional_field<std::string>(in, "barcode");
  request.option_1_value = optional_field<std::string>(in, "option_1_value");
  request.option_2_value = optional_field<std::string>(in, "option_2_value");
  request.option_3_value = optional_field<std::string>(in, "option_3_value");
  request.purchase_price = optional_field<double>(in, "purchase_price");
  request.sale_price = optional_field<double>(in, "sale_price");
  request.currency = optional_field<std::string>(in, "currency");
  request.tax_rate = optional_field<double>(in, "tax_rate");
  request.stock_quantity = optional_field<std::int64_t>(in, "stock_quantity");
  request.weight = optional_field<double>(in, "weight");
  request.desi = optional_field<double>(in, "desi");
  request.warranty_period_months = optional_field<std::int64_t>(in, "warranty_period_months");
  request.shipping_time_days = optional_field<std::int64_t>(in, "shipping_time_days");
  request.cargo_company = optional_field<std::string>(in, "cargo_company");
  request.cargo_payment_type = optional_field<std::string>(in, "cargo_payment_type");
  request.product_condition = optional_field<std::string>(in, "product_condition");
  request.origin_country = optional_field<std::string>(in, "origin_country");
  request.gtin = optional_field<std::string>(in, "gtin");
  request.image_url = optional_field<std::string>(in, "image_url");
  request.image_urls = optional_field<std::vector<std::string>>(in, "image_urls");
  // Each element goes through the variant overload above. An empty list arrives as present but
  // empty, and create_manual_product treats it like an absent one.
  request.variants = optional_field<std::vector<CreateManualProductVariantRequest>>(in, "variants");
}

void push_unique_identifier(std::vector<std::string>& seen, const std::optional<std::string>& value,
                            std::string_view label) {
  // An absent value is neither compared nor recorded, so several variants may lack the same
  // identifier.
  if (!value) return;
  // With "A" and "B" seen, another "A" throws, while "a" is appended. The caller passes trimmed
  // values, so spaces around a value do not hide a repeat.
  if (std::find(seen.begin(), seen.end(), *value) != seen.end()) {
    throw UserError(fmt::format("{} varyant listesinde tekrar ediyor.", label));
  }
  seen.push_back(*value);
}

// Stops at the first variant that fails, and within a variant at the first failing check. It
// writes nothing and hands no cleaned values on; explicit_variant_values trims and validates again
// when it builds the rows.
void validate_manual_product_variants(const CreateManualProductRequest& request) {
  if (!request.variants) return;
  // Each kind of identifier is unique among its own kind, as the stored variants' checks are.
  std::vector<std::string> codes;
  std::vector<std::string> skus;
  std::vector<std::string> barcodes;
  int n = 0;
  for (const CreateManualProductVariantRequest& variant : *request.variants) {
    // Raised before the checks so that the first variant is reported as 1.
    ++n;
    ensure_amount(variant.sale_price, fmt::format("{}. varyant satış fiyatı", n));
    ensure_amount(variant.purchase_price, fmt::format("{}. varyant alış fiyatı", n));
    ensure_amount(variant.tax_rate, fmt::format("{}. varyant KDV oranı", n));
    ensure_count(variant.stock_quantity, fmt::format("{}. varyant stoğu", n));
    // Called only for the exception on a bad value; the results are not used here.
    validate_currency(variant.currency);
    validate_status(variant.status);
    const auto code = shared::trimmed_non_empty(variant.external_variant_code);
    const auto sku = shared::trimmed_non_empty(variant.sku);
    const auto barcode = shared::trimmed_non_empty(variant.barcode);
    // One option value is enough to tell a variant apart, even without code, SKU or barcode. Blank
    // texts count as missing: a variant with SKU "  " and nothing else is refused.
    if (!code && !sku && !barcode && !shared::trimmed_non_empty(variant.option_1_value) &&
        !shared::trimmed_non_empty(variant.option_2_value) &&
        !shared::trimmed_non_empty(variant.option_3_value)) {
      throw UserError(fmt::format(
          "{}. varyant için en az SKU, barkod, varyant kodu veya seçenek değeri girilmeli.", n));
    }
    push_unique_identifier(codes, code, "Varyant kodu");
    push_unique_identifier(skus, sku, "SKU");
    push_unique_identifier(barcodes, barcode, "Barkod");
  }
}

// Order matters here: permission, then the checks that need no database, then the writes. A
// request refused by the early checks never takes a connection or the write lock.
std::int64_t create_manual_product(const ProfileScope& profile,
                                   const CreateManualProductRequest& request) {
  profile.ensure_catalog_owner();
  TrimmedProduct product;
  product.name = required_product_name(request.name);
  // The product's own sales fields are checked even when listed variants are present and these
  // fields end up unused.
  ensure_amount(request.sale_price, "Satış fiyatı");
  ensure_amount(request.purchase_price, "Alış fiyatı");
  ensure_amount(request.tax_rate, "KDV oranı");
  ensure_count(request.stock_quantity, "Stok");
  ensure_amount(request.weight, "Ağırlık");
  ensure_amount(request.desi, "Desi");
  validate_manual_product_variants(request);
  const std::string currency = validate_currency(request.currency);
  // Read once, so all rows made by this call share one timestamp.
  const std::string now = shared::now_rfc3339();

  database::PooledConnection db = profile.db->acquire();
  // Immediate: the find-or-create look-ups and the inserts see one state, and a concurrent writer
  // makes this wait at the start instead of failing halfway.
  SQLite::Transaction transaction(*db, SQLite::TransactionBehavior::IMMEDIATE);
  // The supplier comes first because a newly made source row stores its id.
  const std::int64_t supplier_id = ensure_manual_supplier(*db, now);
  const std::int64_t xml_source_id = ensure_manual_xml_source(*db, supplier_id, now);

  product.brand = shared::trimmed_name(request.brand, kBrand);
  product.category_path = shared::trimmed_name(request.category_path, kCategory);
  product.external_product_code = shared::trimmed_name(request.external_product_code, kProductCode);
  product.option_names = {shared::trimmed_name(request.option_1_name, kOptionName),
                          shared::trimmed_name(request.option_2_name, kOptionName),
                          shared::trimmed_name(request.option_3_name, kOptionName)};
  auto group_code = shared::trimmed_name(request.group_code, kGroupCode);
  // Only an absent code is replaced; a given one is stored in its trimmed form.
  product.group_code = group_code ? std::move(*group_code) : made_group_code();

  // Stays empty when no brand text is left after trimming, and the product row is then stored
  // without a brand link. The category below works the same way.
  std::optional<std::int64_t> local_brand_id;
  if (product.brand) local_brand_id = ensure_local_brand(*db, *product.brand, now);
  std::optional<std::int64_t> local_category_id;
  if (product.category_path) {
    local_category_id = ensure_local_category(*db, *product.category_path, now);
  }
  const std::int64_t product_id = insert_product_row(
      *db, request, product, supplier_id, xml_source_id, local_brand_id, local_category_id, now);

  // Listed variants win over the product's own sales fields: with two variants and a product sale
  // price, two rows are written, not three.
  if (request.variants && !request.variants->empty()) {
    for (const CreateManualProductVariantRequest& variant : *request.variants) {
      insert_product_variant(*db, product_id,
                             explicit_variant_values(variant, product.option_names), now);
    }
  } else if (request.sale_price) {
    // The condition tests whether a price is present, not its value, so a price of 0 that passed
    // the check above still makes a variant. With no list and no price the product is stored
    // without variants.
    insert_product_variant(*db, product_id,
                           single_variant_values(request, product, *request.sale_price, currency),
                           now);
  }
  insert_product_images(*db, product_id, product_image_urls(request), now);
  // Must stay after the last insert: leaving the function earlier by an exception destroys the
  // transaction uncommitted, which rolls it back.
  transaction.commit();
  return product_id;
}

}  // namespace kalvento::core::products
