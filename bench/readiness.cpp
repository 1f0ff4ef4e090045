// Times the publish readiness rules in-process on a generated catalog of 10,000 products with
// three variants and two images each, in 200 mapped Trendyol categories of 20 cached attributes
// (five required: colour and size per variant with value lists of 300 and 100 values, three per
// product that take free values), with 20,000 further cached values, and a synced catalog of the
// 200 categories and 300,000 brands that the mapped ids are checked against:
// check_product_readiness of every product, one call each (target: all within 5 s), then
// list_product_readiness over the 2,000 most recently updated products.
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>
#include <fmt/format.h>

#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/in_process_app.h"
#include "support/scratch_dir.h"
#include "support/spawned_app.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kProducts = 10'000;
constexpr int kVariantsPerProduct = 3;
constexpr int kCategories = 200;
constexpr int kAttributesPerCategory = 20;
// These are the mapped brands; product p uses brand p % 500, so each is shared by 20 products.
constexpr int kBrands = 500;
// Trendyol's brand list is of this order; the mapped brands are the first of it.
constexpr int kCachedBrands = 300'000;
// Sizes of the cached value lists only. The products use ten of the colours and four of the sizes.
constexpr int kColours = 300;
constexpr int kSizes = 100;
constexpr int kOtherValues = 20'000;
constexpr int kListWindow = 2'000;
constexpr int kListRuns = 5;

// The order matters: variant v takes entry v, the first four entries get value mappings, and the
// last, XL, is the one left unmapped.
const char* const kSizeNames[] = {"XS", "S", "M", "L", "XL"};

// The reset makes the prepared statement ready for its next row. It keeps the bound values, so a
// caller has to bind again each parameter that changes between rows.
void run(SQLite::Statement& statement) {
  statement.exec();
  statement.reset();
}

// Every product is ready but each 10th, whose third variant has a size without a value mapping.
void generate_catalog(const fs::path& db_path) {
  // Opened without the create flag, so the database with its tables has to exist before this is
  // called.
  SQLite::Database db(db_path.string(), SQLite::OPEN_READWRITE);
  // A single transaction spares a commit for each of the several hundred thousand rows, and an
  // exception on the way rolls all of them back.
  SQLite::Transaction transaction(db);
  // The supplier and the source get the fixed id 1, which the product rows below refer to.
  db.exec(R"(
    INSERT INTO suppliers (id, name, created_at, updated_at) VALUES (1, 'Tedarikçi', 't', 't');
    INSERT INTO xml_sources (id, supplier_id, name, source_type, created_at, updated_at)
      VALUES (1, 1, 'Besleme', 'url', 't', 't');
    INSERT INTO marketplace_accounts (marketplace_id, name, credentials_encrypted, settings,
                                      is_active, created_at, updated_at)
      VALUES (1, 'Trendyol', '{"api_key":"k","api_secret":"s","supplier_id":"1"}',
              '{"default_cargo_company_id":"10","default_dimensional_weight":2,
                "default_vat_rate":20}', 1, 't', 't');)");

  SQLite::Statement brand(db, R"(
    INSERT INTO brand_mappings (marketplace_id, source_brand, marketplace_brand_id, is_approved,
                                created_at, updated_at) VALUES (1, ?1, ?2, 1, 't', 't'))");
  for (int b = 0; b < kBrands; ++b) {
    brand.bind(1, fmt::format("Marka {}", b));
    // The mapped id follows the same 5000 + b rule as the cached brands below, so each mapping
    // points at an existing entry: Marka 7 maps to 5007 in both tables.
    brand.bind(2, std::to_string(5000 + b));
    run(brand);
  }
  SQLite::Statement cached_brand(db, R"(
    INSERT INTO marketplace_brands (marketplace_id, marketplace_brand_id, name, normalized_name,
                                    is_active)
    VALUES (1, ?1, ?2, ?3, 1))");
  for (int b = 0; b < kCachedBrands; ++b) {
    cached_brand.bind(1, std::to_string(5000 + b));
    cached_brand.bind(2, fmt::format("Marka {}", b));
    cached_brand.bind(3, fmt::format("marka {}", b));
    run(cached_brand);
  }

  SQLite::Statement value(db, R"(
    INSERT INTO marketplace_attribute_values (marketplace_id, marketplace_attribute_id,
                                              marketplace_value_id, value_name)
    VALUES (1, ?1, ?2, ?3))");
  // The ids passed in come from separate ranges: colours from 10,000, sizes from 20,000 and the
  // further values from 30,000 to 49,999, so no value id occurs twice.
  const auto add_value = [&](const std::string& attribute, int id, const std::string& name) {
    value.bind(1, attribute);
    value.bind(2, std::to_string(id));
    value.bind(3, name);
    run(value);
  };
  for (int c = 0; c < kColours; ++c) add_value("348", 10'000 + c, fmt::format("Renk {}", c));
  for (int s = 0; s < kSizes; ++s) {
    // The bound 5 is the length of kSizeNames. Later entries are named Beden 5 to Beden 99.
    add_value("338", 20'000 + s, s < 5 ? kSizeNames[s] : fmt::format("Beden {}", s));
  }
  for (int v = 0; v < kOtherValues; ++v) {
    // Spreads the values over attributes 1000 to 1299, 66 or 67 each. The optional attributes of
    // the categories below take their ids from the same range.
    add_value(std::to_string(1000 + v % 300), 30'000 + v, fmt::format("Değer {}", v));
  }

  SQLite::Statement category(db, R"(
    INSERT INTO category_mappings (marketplace_id, source_category_path, marketplace_category_id,
                                   created_at, updated_at) VALUES (1, ?1, ?2, 't', 't'))");
  SQLite::Statement cached_category(db, R"(
    INSERT INTO marketplace_categories (marketplace_id, marketplace_category_id, name, full_path,
                                        is_leaf)
    VALUES (1, ?1, ?2, ?3, 1))");
  SQLite::Statement attribute(db, R"(
    INSERT INTO marketplace_category_attributes
        (marketplace_id, marketplace_category_id, marketplace_attribute_id, name, is_required,
         is_variant_attribute, allows_custom_value)
    VALUES (1, ?1, ?2, ?3, ?4, ?5, ?6))");
  SQLite::Statement mapping(db, R"(
    INSERT INTO attribute_mappings (marketplace_id, marketplace_category_id, source_field,
                                    marketplace_attribute_id, created_at, updated_at)
    VALUES (1, ?1, ?2, ?3, 't', 't'))");
  // ?3 is used twice, so the source value and the marketplace's value name are the same text.
  SQLite::Statement value_mapping(db, R"(
    INSERT INTO attribute_value_mappings (marketplace_id, marketplace_category_id,
                                          marketplace_attribute_id, source_value,
                                          marketplace_value_id, marketplace_value_name,
                                          created_at, updated_at)
    VALUES (1, ?1, ?2, ?3, ?4, ?3, 't', 't'))");
  // variant_level and custom become the is_variant_attribute and allows_custom_value flags; field
  // is the product or variant column that the attribute is mapped from.
  struct Required {
    const char* id;
    const char* name;
    int variant_level;
    int custom;
    const char* field;
  };
  // The first two rows take no custom value, so their source values need the value mappings added
  // below. The other three accept the column's text as it is.
  const Required required[] = {{"348", "Renk", 1, 0, "option_1_value"},
                               {"338", "Beden", 1, 0, "option_2_value"},
                               {"14", "Materyal", 0, 1, "description"},
                               {"47", "Menşei", 0, 1, "brand"},
                               {"20", "Ürün Adı", 0, 1, "name"}};
  for (int c = 0; c < kCategories; ++c) {
    const std::string category_id = std::to_string(400 + c);
    category.bind(1, fmt::format("Giyim > Bölüm {}", c));
    category.bind(2, category_id);
    run(category);
    cached_category.bind(1, category_id);
    cached_category.bind(2, fmt::format("Bölüm {}", c));
    cached_category.bind(3, fmt::format("Giyim > Bölüm {}", c));
    run(cached_category);
    for (const auto& r : required) {
      attribute.bind(1, category_id);
      attribute.bind(2, r.id);
      attribute.bind(3, r.name);
      attribute.bind(4, 1);
      attribute.bind(5, r.variant_level);
      attribute.bind(6, r.custom);
      run(attribute);
      mapping.bind(1, category_id);
      mapping.bind(2, r.field);
      mapping.bind(3, r.id);
      run(mapping);
    }
    // Starts at 5 because the required attributes above are the first five of the twenty. These
    // are optional and get no mapping. The ids wrap within 300: category 0 gets 1005 to 1019,
    // category 1 gets 1012 to 1026, so neighbours share some, while the fifteen within one
    // category stay distinct.
    for (int a = 5; a < kAttributesPerCategory; ++a) {
      attribute.bind(1, category_id);
      attribute.bind(2, std::to_string(1000 + (c * 7 + a) % 300));
      attribute.bind(3, fmt::format("Özellik {}", a));
      attribute.bind(4, 0);
      attribute.bind(5, 0);
      attribute.bind(6, 0);
      run(attribute);
    }
    // Ten mappings are enough because product p has colour p % 10: product 27 has Renk 7, mapped
    // to value 10007. More colours on the products would need more mappings here.
    for (int colour = 0; colour < 10; ++colour) {
      value_mapping.bind(1, category_id);
      value_mapping.bind(2, "348");
      value_mapping.bind(3, fmt::format("Renk {}", colour));
      value_mapping.bind(4, std::to_string(10'000 + colour));
      run(value_mapping);
    }
    // Stops before XL. Its value is cached as 20004 but has no mapping in any category, which is
    // what keeps each 10th product from being ready.
    for (int size = 0; size < 4; ++size) {
      value_mapping.bind(1, category_id);
      value_mapping.bind(2, "338");
      value_mapping.bind(3, kSizeNames[size]);
      value_mapping.bind(4, std::to_string(20'000 + size));
      run(value_mapping);
    }
  }

  SQLite::Statement product(db, R"(
    INSERT INTO products (id, supplier_id, xml_source_id, name, description, brand, category_path,
                          created_at, updated_at)
    VALUES (?1, 1, 1, ?2, 'Pamuklu kumaş', ?3, ?4, 't', ?5))");
  SQLite::Statement variant(db, R"(
    INSERT INTO product_variants (product_id, sku, barcode, option_1_name, option_1_value,
                                  option_2_name, option_2_value, sale_price, stock_quantity,
                                  tax_rate, desi, created_at, updated_at)
    VALUES (?1, ?2, ?3, 'Renk', ?4, 'Beden', ?5, ?6, 10, 20, 1, 't', 't'))");
  SQLite::Statement image(db, R"(
    INSERT INTO product_images (product_id, image_url, sort_order, created_at)
    VALUES (?1, ?2, ?3, 't'))");
  for (int p = 1; p <= kProducts; ++p) {
    product.bind(1, p);
    product.bind(2, fmt::format("Ürün {} Pamuk Tişört", p));
    product.bind(3, fmt::format("Marka {}", p % kBrands));
    product.bind(4, fmt::format("Giyim > Bölüm {}", p % kCategories));
    // Gives each product its own update time, rising with its id: product 3661 gets
    // 00:01:01.003661 and product 10,000 gets 00:02:46.010000. The most recently updated 2,000 are
    // therefore products 8,001 to 10,000, a fixed set with 200 multiples of ten in it.
    product.bind(
        5, fmt::format("2024-01-01T00:{:02}:{:02}.{:06}+00:00", p / 3600 % 60, p / 60 % 60, p));
    run(product);
    for (int v = 0; v < kVariantsPerProduct; ++v) {
      variant.bind(1, p);
      variant.bind(2, fmt::format("SKU-{}-{}", p, v));
      // Six digits for the product and one for the variant keep barcodes distinct: product 10,000,
      // variant 2 gives 8690100002.
      variant.bind(3, fmt::format("869{:06}{}", p, v));
      variant.bind(4, fmt::format("Renk {}", p % 10));
      // Product 20 gets XS, S and XL, product 21 gets XS, S and M. Since v is the index, a fourth
      // variant would take L, and a sixth would read past the array.
      variant.bind(5, kSizeNames[v == 2 && p % 10 == 0 ? 4 : v]);
      variant.bind(6, 100.0 + p % 50);
      run(variant);
    }
    for (int i = 0; i < 2; ++i) {
      image.bind(1, p);
      image.bind(2, fmt::format("https://cdn.example/{}-{}.jpg", p, i));
      image.bind(3, i);
      run(image);
    }
  }
  // Without this the transaction's destructor would roll the catalog back.
  transaction.commit();
}

// The app comes first because its profile supplies the database path. generate_catalog writes
// through a connection of its own, which is closed again before the first timed call.
void bench(const fs::path& scratch) {
  kalvento::bench::InProcessApp app(scratch / "data");
  generate_catalog(app.state()->profile_scope().database_path);

  std::vector<double> call_ms;
  int ready = 0;
  const Clock::time_point started = Clock::now();
  for (int p = 1; p <= kProducts; ++p) {
    // Each call has its own clock for the percentiles, inside the one for the total, so the total
    // also carries the small cost of the bookkeeping between calls.
    const Clock::time_point call_started = Clock::now();
    const nlohmann::ordered_json result = app.call(
        "check_product_readiness", {{"request", {{"product_id", p}, {"marketplace_id", 1}}}});
    call_ms.push_back(
        std::chrono::duration<double, std::milli>(Clock::now() - call_started).count());
    // The comparison adds 1 or 0. With each 10th product blocked, 9,000 of the 10,000 should count
    // as ready, which makes the printed number a check on the generated catalog.
    ready += result["status"] == "ready";
  }
  const double total_s = std::chrono::duration<double>(Clock::now() - started).count();

  std::vector<double> list_ms;
  nlohmann::ordered_json listed;
  // The same request is repeated and the median printed, so one slow run, such as a cold first
  // one, does not decide the figure. listed keeps the last answer, from which the checked and
  // blocked counts are printed.
  for (int run = 0; run < kListRuns; ++run) {
    const Clock::time_point list_started = Clock::now();
    listed = app.call("list_product_readiness",
                      {{"request", {{"marketplace_id", 1}, {"limit", kListWindow}}}});
    list_ms.push_back(
        std::chrono::duration<double, std::milli>(Clock::now() - list_started).count());
  }

  fmt::print("{} products of {} variants, {} categories, Trendyol ({} ready)\n", kProducts,
             kVariantsPerProduct, kCategories, ready);
  fmt::print("{:<44} {:8.2f} s    (target <= 5 s)\n", "check_product_readiness, every product",
             total_s);
  fmt::print("{:<44} {:8.3f} ms / {:.3f} ms\n", "one check, p50 / p95",
             kalvento::bench::percentile(call_ms, 0.5), kalvento::bench::percentile(call_ms, 0.95));
  fmt::print("{:<44} {:8.0f} ms   ({} checked, {} blocked; median of {})\n",
             "list_product_readiness, 2,000 products", kalvento::bench::percentile(list_ms, 0.5),
             listed["checked_count"].get<int>(), listed["blocked_count"].get<int>(), kListRuns);
}

}  // namespace

int main() { return kalvento::bench::run_in_scratch_dir("readiness", bench); }
