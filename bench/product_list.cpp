// Times the product list through the program in browser mode on generated catalogs of three
// variants per product, one per size given on the command line in variants ("10k", "100k", "1M",
// "3M", the last one 1,000,000 products; the first three when none is given): the unfiltered
// list, each kind of filter, searches and filters that match nothing, and the variant list, each
// with its cold first call and against the targets; then every data-quality filter and the "not
// sent" state again once every product is complete and published, so that none of them matches;
// last, because it changes the catalog, one deletion of 200 products with their cascade.
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>
#include <fmt/format.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "lib/setup.h"
#include "support/catalog_references.h"
#include "support/command_timing.h"
#include "support/scratch_dir.h"
#include "support/spawned_app.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kVariantsPerProduct = 3;
constexpr int kSources = 10;
constexpr int kBrands = 200;
constexpr int kCategories = 500;
constexpr int kLongVariantList = 600;

struct Size {
  std::string label;
  int variants;
  std::optional<double> target_ms;  // every list case, where the size has a target
};

std::optional<Size> parse_size(const std::string& text) {
  if (text == "10k") return Size{text, 10'000, std::nullopt};
  if (text == "100k") return Size{text, 100'000, 40};
  if (text == "1M") return Size{text, 1'000'000, 300};
  // 1,000,000 products.
  if (text == "3M") return Size{text, 3'000'000, 300};
  return std::nullopt;
}

// Product i is changed (i * 7919) mod the product count seconds into 2024: the list's order
// follows neither the ids nor the spreads below, so the newest products are a mix of every kind,
// as in a shop.
std::string change_time(int i, int product_count) {
  const long long second = (static_cast<long long>(i) * 7919) % product_count;
  return fmt::format("2024-01-{:02}T{:02}:{:02}:{:02}+00:00", 1 + second / 86400,
                     second / 3600 % 24, second / 60 % 60, second % 60);
}

// Deterministic spread of the generated values: product i gets feed source i % 10, brand i % 200,
// category i % 500; every 10th product is passive; 70% have a product image and half a variant
// image; 30% are on Trendyol and 10% also on Pazarama; one variant in 50 has no price, one in
// 97 negative stock, one in 40 no barcode. Half of the brands and categories are mapped. Change
// times follow neither the ids nor any of those spreads (change_time).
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
    product.bind(10, change_time(i, product_count));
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

// Gives every product what the data-quality filters look for: an image, priced variants with a
// barcode and no negative stock, and approved Trendyol mappings for every brand and category; and
// a publication record on Pazarama to every product that has none.
void complete_catalog(const fs::path& db_path) {
  SQLite::Database db(db_path.string(), SQLite::OPEN_READWRITE);
  SQLite::Transaction transaction(db);
  db.exec(R"(
    INSERT INTO product_images (product_id, image_url, created_at)
      SELECT p.id, 'https://cdn.example/c' || p.id || '.jpg', 't' FROM products p
      WHERE NOT EXISTS (SELECT 1 FROM product_images i WHERE i.product_id = p.id);
    UPDATE product_variants SET sale_price = 100 WHERE sale_price IS NULL OR sale_price <= 0;
    UPDATE product_variants SET stock_quantity = 0 WHERE stock_quantity < 0;
    UPDATE product_variants SET barcode = 'B' || id WHERE barcode IS NULL OR TRIM(barcode) = '';
    INSERT INTO brand_mappings (marketplace_id, source_brand, marketplace_brand_id, is_approved,
                                created_at, updated_at)
      SELECT DISTINCT 1, brand, 'b', 1, 't', 't' FROM products
      WHERE brand NOT IN (SELECT source_brand FROM brand_mappings);
    INSERT INTO category_mappings (marketplace_id, source_category_path, marketplace_category_id,
                                   is_active, created_at, updated_at)
      SELECT DISTINCT 1, category_path, 'c', 1, 't', 't' FROM products
      WHERE category_path NOT IN (SELECT source_category_path FROM category_mappings);
    INSERT INTO product_marketplace_syncs (product_id, marketplace_id, marketplace_code,
                                           last_publish_status, created_at, updated_at)
      SELECT p.id, 2, 'pazarama', 'pending', 't', 't' FROM products p
      WHERE NOT EXISTS (SELECT 1 FROM product_marketplace_syncs r WHERE r.product_id = p.id);)");
  transaction.commit();
  db.exec("PRAGMA wal_checkpoint(TRUNCATE)");
}

nlohmann::json list_request(const nlohmann::json& filters) {
  return filters.empty() ? nlohmann::json::object() : nlohmann::json{{"request", filters}};
}

constexpr const char* kIssues[] = {"category_missing", "brand_missing", "catalog_pending",
                                   "image_missing",    "price_missing", "stock_problem",
                                   "barcode_missing"};

void run_size(const Size& size, const fs::path& scratch) {
  const fs::path data_dir = scratch / "data";
  const fs::path db_path = kalvento::setup_step(data_dir)->profile_scope().database_path;
  const int product_count = size.variants / kVariantsPerProduct;
  const Clock::time_point generating = Clock::now();
  generate_catalog(db_path, product_count);
  {
    SQLite::Database db(db_path.string(), SQLite::OPEN_READWRITE);
    db.exec("PRAGMA wal_checkpoint(TRUNCATE)");
  }
  fmt::print("== {} variants: {} products, {} variants, generated in {:.1f} s\n", size.label,
             product_count, product_count * kVariantsPerProduct + kLongVariantList,
             elapsed_ms(generating) / 1000);

  const auto list = [&](const std::string& label, const nlohmann::json& filters) {
    return kalvento::bench::CommandCase{label, "list_products", list_request(filters),
                                        size.target_ms};
  };
  std::vector<kalvento::bench::CommandCase> cases = {
      list("list_products, no filter", {}),
      list("query \" Ürün 4242 \"", {{"query", " Ürün 4242 "}}),
      list("query \"tişört\" (matches all)", {{"query", "tişört"}}),
      list("query \"zzz-yok\" (matches none)", {{"query", "zzz-yok"}}),
      // Letter case by Turkish rules: "TİŞÖRT" finds "Tişört", "ışıklı" is in no product.
      list("query \"TİŞÖRT\" (Turkish case, matches all)", {{"query", "TİŞÖRT"}}),
      list("query \"ışıklı şapka\" (Turkish letters, matches none)", {{"query", "ışıklı şapka"}}),
      list("query \"Kaynak 3\" (a source's name)", {{"query", "Kaynak 3"}}),
      list("status passive", {{"status", "passive"}}),
      list("status active", {{"status", "active"}}),
      list("status \"silindi\" (matches none)", {{"status", "silindi"}}),
      list("xml_source_id 3", {{"xml_source_id", 3}}),
      list("xml_source_id 99 (matches none)", {{"xml_source_id", 99}}),
  };
  for (const char* issue : kIssues) {
    cases.push_back(list(fmt::format("issue_filter {}", issue), {{"issue_filter", issue}}));
  }
  for (const char* state : {"not_sent", "published", "price_stock_pending", "price_stock_diff",
                            "managed", "unmanaged", "error"}) {
    cases.push_back(list(fmt::format("marketplace_status {}{}", state,
                                     std::string(state) == "unmanaged" ? " (matches none)" : ""),
                         {{"marketplace_status", state}}));
  }
  cases.push_back(
      list("source 3 + active + published + query", {{"query", "tişört"},
                                                     {"status", "active"},
                                                     {"marketplace_status", "published"},
                                                     {"xml_source_id", 3}}));
  cases.push_back(
      list("source 3 + image_missing + query \"zzz-yok\"",
           {{"query", "zzz-yok"}, {"issue_filter", "image_missing"}, {"xml_source_id", 3}}));
  cases.push_back({"list_product_variants, 3 variants",
                   "list_product_variants",
                   {{"productId", 2}},
                   size.target_ms});
  cases.push_back({"list_product_variants, 603 variants (500 read)",
                   "list_product_variants",
                   {{"productId", 1}},
                   size.target_ms});

  {
    const kalvento::bench::SpawnedApp app(data_dir);
    httplib::Client client = kalvento::bench::command_client(app);
    for (const auto& c : cases) kalvento::bench::time_command(app, client, db_path, c);
  }

  complete_catalog(db_path);
  fmt::print("-- every product complete and published: none of these filters matches\n");
  const kalvento::bench::SpawnedApp app(data_dir);
  httplib::Client client = kalvento::bench::command_client(app);
  for (const char* issue : kIssues) {
    kalvento::bench::time_command(
        app, client, db_path,
        list(fmt::format("issue_filter {} (matches none)", issue), {{"issue_filter", issue}}));
  }
  kalvento::bench::time_command(
      app, client, db_path,
      list("marketplace_status not_sent (matches none)", {{"marketplace_status", "not_sent"}}));
  // The cold calls above left most of the file out of the page cache; a deletion in use finds it
  // there.
  kalvento::bench::load_database(db_path);
  kalvento::bench::time_product_deletion(app, client, product_count, 200);
  fmt::print("\n");
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<Size> sizes;
  for (int i = 1; i < argc; ++i) {
    const auto size = parse_size(argv[i]);
    if (!size) {
      fmt::print(stderr, "usage: product_list [10k] [100k] [1M] [3M]   (sizes in variants)\n");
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
