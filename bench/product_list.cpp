// Times the product list in-process on generated catalogs of three variants per product, one per
// size given on the command line in variants ("10k", "100k", "1M"; all three when none is given):
// the unfiltered list, each kind of filter and the variant list against the targets, and, last
// because it changes the catalog, one deletion of 200 products with their cascade.
#include "core/products/product_list.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>
#include <fmt/format.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "lib/setup.h"
#include "support/catalog_references.h"
#include "support/scratch_dir.h"
#include "support/spawned_app.h"

namespace {

namespace fs = std::filesystem;
namespace products = kalvento::core::products;
using Clock = std::chrono::steady_clock;

constexpr int kVariantsPerProduct = 3;
constexpr int kSources = 10;
constexpr int kBrands = 200;
constexpr int kCategories = 500;
constexpr int kLongVariantList = 600;
constexpr int kRuns = 7;

struct Size {
  std::string label;
  int variants;
  std::optional<double> target_ms;  // every list case, where the size has a target
};

std::optional<Size> parse_size(const std::string& text) {
  if (text == "10k") return Size{text, 10'000, std::nullopt};
  if (text == "100k") return Size{text, 100'000, 40};
  if (text == "1M") return Size{text, 1'000'000, 300};
  return std::nullopt;
}

// Deterministic spread of the generated values: product i gets feed source i % 10, brand i % 200,
// category i % 500; every 10th product is passive; 70% have a product image and half a variant
// image; 30% are on Trendyol and 10% also on Pazarama; one variant in 50 has no price, one in
// 97 negative stock, one in 40 no barcode. Half of the brands and categories are mapped.
void generate_catalog(const fs::path& db_path, int product_count) {
  SQLite::Database db(db_path.string(), SQLite::OPEN_READWRITE);
  SQLite::Transaction transaction(db);
  const std::string t = "2024-01-01T00:00:00+00:00";
  db.exec(
      "INSERT INTO suppliers (id, name, created_at, updated_at) VALUES "
      "(1, 'Alfa Tedarik', 't', 't'), (2, 'Beta Supply', 't', 't')");
  for (int s = 1; s <= kSources; ++s) {
    db.exec(
        fmt::format("INSERT INTO xml_sources (id, supplier_id, name, source_type, created_at, "
                    "updated_at) VALUES ({0}, {1}, 'Kaynak {0}', 'url', 't', 't')",
                    s, 1 + s % 2));
  }
  for (int i = 0; i < kBrands; i += 2) {
    db.exec(
        fmt::format("INSERT INTO brand_mappings (marketplace_id, source_brand, "
                    "marketplace_brand_id, is_approved, created_at, updated_at) VALUES "
                    "(1, 'Marka {0}', '{0}', 1, 't', 't')",
                    i));
  }
  for (int i = 0; i < kCategories; i += 2) {
    db.exec(
        fmt::format("INSERT INTO category_mappings (marketplace_id, source_category_path, "
                    "marketplace_category_id, is_active, created_at, updated_at) VALUES "
                    "(1, 'Kategori > Alt {0}', '{0}', 1, 't', 't')",
                    i));
  }

  SQLite::Statement product(db, R"(
    INSERT INTO products (id, supplier_id, xml_source_id, external_product_code, name, brand,
                          category_path, status, created_at, updated_at)
    VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10))");
  SQLite::Statement variant(db, R"(
    INSERT INTO product_variants (id, product_id, sku, barcode, sale_price, currency,
                                  stock_quantity, created_at, updated_at)
    VALUES (?1, ?2, ?3, ?4, ?5, 'TRY', ?6, ?7, ?7))");
  SQLite::Statement image(db, R"(
    INSERT INTO product_images (product_id, variant_id, image_url, created_at)
    VALUES (?1, ?2, ?3, ?4))");
  SQLite::Statement sync(db, R"(
    INSERT INTO product_marketplace_syncs (product_id, marketplace_id, marketplace_code,
        last_publish_status, last_price_stock_status, marketplace_sale_price,
        marketplace_stock_quantity, marketplace_currency, marketplace_listing_status,
        created_at, updated_at)
    VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, 'TRY', ?8, ?9, ?9))");
  const auto run = [](SQLite::Statement& statement) {
    statement.exec();
    statement.reset();
  };

  for (int i = 1; i <= product_count; ++i) {
    const int source = 1 + i % kSources;
    product.bind(1, i);
    product.bind(2, 1 + source % 2);
    product.bind(3, source);
    product.bind(4, fmt::format("PRD-{:06}", i));
    product.bind(5, fmt::format("Ürün {} Pamuk Tişört", i));
    product.bind(6, fmt::format("Marka {}", i % kBrands));
    product.bind(7, fmt::format("Kategori > Alt {}", i % kCategories));
    product.bind(8, i % 10 == 0 ? "passive" : "active");
    product.bind(9, t);
    product.bind(10, fmt::format("2024-01-01T00:00:{:02}.{:06}+00:00", i % 60, i));
    run(product);
    for (int v = 0; v < kVariantsPerProduct; ++v) {
      const int id = (i - 1) * kVariantsPerProduct + v + 1;
      variant.bind(1, id);
      variant.bind(2, i);
      variant.bind(3, fmt::format("SKU-{}", id));
      if (id % 40 == 0) {
        variant.bind(4);
      } else {
        variant.bind(4, fmt::format("869{:010}", id));
      }
      if (id % 50 == 0) {
        variant.bind(5);
      } else {
        variant.bind(5, 100.0 + id % 400);
      }
      variant.bind(6, id % 97 == 0 ? -1 : id % 25);
      variant.bind(7, t);
      run(variant);
      if (v == 0 && i % 2 == 0) {
        image.bind(1, i);
        image.bind(2, id);
        image.bind(3, fmt::format("https://cdn.example/v{}.jpg", id));
        image.bind(4, t);
        run(image);
      }
    }
    if (i % 10 < 7) {
      image.bind(1, i);
      image.bind(2);
      image.bind(3, fmt::format("https://cdn.example/p{}.jpg", i));
      image.bind(4, t);
      run(image);
    }
    if (i % 10 < 3) {
      sync.bind(1, i);
      sync.bind(2, 1);
      sync.bind(3, "trendyol");
      sync.bind(4, i % 7 == 0 ? "failed" : "success");
      sync.bind(5, i % 11 == 0 ? "pending" : "completed");
      sync.bind(6, 100.0 + i % 500);
      sync.bind(7, i % 30);
      sync.bind(8, i % 5 == 0 ? "not_on_sale" : "on_sale");
      sync.bind(9, t);
      run(sync);
    }
    if (i % 10 == 0) {
      sync.bind(1, i);
      sync.bind(2, 2);
      sync.bind(3, "pazarama");
      sync.bind(4, "pending");
      sync.bind(5);
      sync.bind(6);
      sync.bind(7);
      sync.bind(8);
      sync.bind(9, t);
      run(sync);
    }
  }
  // One product with a long variant list, each variant with two images.
  for (int v = 0; v < kLongVariantList; ++v) {
    const int id = product_count * kVariantsPerProduct + v + 1;
    variant.bind(1, id);
    variant.bind(2, 1);
    variant.bind(3, fmt::format("SKU-{}", id));
    variant.bind(4, fmt::format("869{:010}", id));
    variant.bind(5, 120.0);
    variant.bind(6, 1);
    variant.bind(7, t);
    run(variant);
    for (int k = 0; k < 2; ++k) {
      image.bind(1, 1);
      image.bind(2, id);
      image.bind(3, fmt::format("https://cdn.example/long-{}-{}.jpg", id, k));
      image.bind(4, t);
      run(image);
    }
  }
  transaction.commit();
  kalvento::bench::add_catalog_references(db);
}

double elapsed_ms(Clock::time_point started) {
  return std::chrono::duration<double, std::milli>(Clock::now() - started).count();
}

// Runs `action` once to warm the page cache, then kRuns times; prints median and minimum, and
// whether the median meets the target.
void time_case(const std::string& label, std::optional<double> target_ms,
               const std::function<std::size_t()>& action) {
  const std::size_t rows = action();
  std::vector<double> times;
  for (int run = 0; run < kRuns; ++run) {
    const Clock::time_point started = Clock::now();
    action();
    times.push_back(elapsed_ms(started));
  }
  const double median = kalvento::bench::percentile(times, 0.5);
  const std::string verdict = target_ms ? fmt::format("target {:4.0f} ms {}", *target_ms,
                                                      median <= *target_ms ? "met" : "MISSED")
                                        : std::string();
  fmt::print("{:<48} {:>4} rows   median {:7.1f} ms   min {:7.1f} ms   {}\n", label, rows, median,
             kalvento::bench::percentile(times, 0.0), verdict);
}

void run_size(const Size& size, const fs::path& scratch) {
  const auto profile = kalvento::setup_step(scratch / "data")->profile_scope();
  const int product_count = size.variants / kVariantsPerProduct;
  const Clock::time_point generating = Clock::now();
  generate_catalog(profile.database_path, product_count);
  fmt::print("== {} variants: {} products, {} variants, generated in {:.1f} s\n", size.label,
             product_count, product_count * kVariantsPerProduct + kLongVariantList,
             elapsed_ms(generating) / 1000);

  const struct {
    const char* label;
    products::ProductListRequest request;
  } cases[] = {
      {"list_products, no filter", {}},
      {"query \" Ürün 4242 \"", {.query = " Ürün 4242 "}},
      {"query \"tişört\" (matches all)", {.query = "tişört"}},
      {"status passive", {.status = "passive"}},
      {"status active", {.status = "active"}},
      {"xml_source_id 3", {.xml_source_id = 3}},
      {"issue_filter category_missing", {.issue_filter = "category_missing"}},
      {"issue_filter brand_missing", {.issue_filter = "brand_missing"}},
      {"issue_filter catalog_pending", {.issue_filter = "catalog_pending"}},
      {"issue_filter image_missing", {.issue_filter = "image_missing"}},
      {"issue_filter price_missing", {.issue_filter = "price_missing"}},
      {"issue_filter stock_problem", {.issue_filter = "stock_problem"}},
      {"issue_filter barcode_missing", {.issue_filter = "barcode_missing"}},
      {"marketplace_status not_sent", {.marketplace_status = "not_sent"}},
      {"marketplace_status published", {.marketplace_status = "published"}},
      {"marketplace_status price_stock_pending", {.marketplace_status = "price_stock_pending"}},
      {"marketplace_status price_stock_diff", {.marketplace_status = "price_stock_diff"}},
      {"marketplace_status managed", {.marketplace_status = "managed"}},
      {"marketplace_status unmanaged (matches none)", {.marketplace_status = "unmanaged"}},
      {"marketplace_status error", {.marketplace_status = "error"}},
      {"source 3 + active + published + query",
       {.query = "tişört",
        .status = "active",
        .marketplace_status = "published",
        .xml_source_id = 3}},
  };
  for (const auto& c : cases) {
    time_case(c.label, size.target_ms,
              [&] { return products::list_products(profile, c.request).size(); });
  }
  time_case("list_product_variants, 3 variants", size.target_ms,
            [&] { return products::list_product_variants(profile, 2).size(); });
  time_case("list_product_variants, 603 variants (500 read)", size.target_ms,
            [&] { return products::list_product_variants(profile, 1).size(); });
  kalvento::bench::time_product_deletion(profile, product_count, 200);
  fmt::print("\n");
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<Size> sizes;
  for (int i = 1; i < argc; ++i) {
    const auto size = parse_size(argv[i]);
    if (!size) {
      fmt::print(stderr, "usage: product_list [10k] [100k] [1M]   (sizes in variants)\n");
      return 2;
    }
    sizes.push_back(*size);
  }
  if (sizes.empty()) sizes = {*parse_size("10k"), *parse_size("100k"), *parse_size("1M")};
  for (const Size& size : sizes) {
    const int status = kalvento::bench::run_in_scratch_dir(
        "product list", [&](const fs::path& scratch) { run_size(size, scratch); });
    if (status != 0) return status;
  }
  return 0;
}
