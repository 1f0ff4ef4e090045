// Times the four product exports on a generated catalog in a temporary profile, in-process:
// the whole catalog in each layout, then a filtered standard export. Prints rows, file size and
// the time of each run.
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>
#include <fmt/format.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/exports/csv_exporter.h"
#include "core/exports/export_files.h"
#include "core/exports/opencart_exporter.h"
#include "core/exports/woocommerce_exporter.h"
#include "core/exports/xlsx_exporter.h"
#include "lib/setup.h"
#include "support/scratch_dir.h"
#include "support/spawned_app.h"

namespace {

namespace fs = std::filesystem;
namespace exports = kalvento::core::exports;
using Clock = std::chrono::steady_clock;

constexpr int kProducts = 20'000;
constexpr int kVariantsPerProduct = 3;
constexpr int kRuns = 3;

double elapsed_ms(Clock::time_point started) {
  return std::chrono::duration<double, std::milli>(Clock::now() - started).count();
}

// Product i is passive every 10th; each has one product image and its first variant one own
// image; every 50th variant has no price and every 7th a calculated price.
void generate_catalog(const fs::path& db_path) {
  SQLite::Database db(db_path.string(), SQLite::OPEN_READWRITE);
  SQLite::Transaction transaction(db);
  db.exec(R"(
    INSERT INTO suppliers (id, name, created_at, updated_at) VALUES (1, 'Alfa Tedarik', 't', 't');
    INSERT INTO xml_sources (id, supplier_id, name, source_type, created_at, updated_at)
      VALUES (1, 1, 'Kaynak 1', 'url', 't', 't');)");
  SQLite::Statement product(db, R"(
    INSERT INTO products (id, supplier_id, xml_source_id, external_product_code, name,
                          description, brand, category_path, status, created_at, updated_at)
    VALUES (?1, 1, 1, ?2, ?3, ?4, ?5, ?6, ?7, 't', '2024-01-01T00:00:00+00:00'))");
  SQLite::Statement variant(db, R"(
    INSERT INTO product_variants (id, product_id, sku, barcode, option_1_name, option_1_value,
                                  sale_price, calculated_price, stock_quantity, created_at,
                                  updated_at)
    VALUES (?1, ?2, ?3, ?4, 'Beden', ?5, ?6, ?7, ?8, 't', 't'))");
  SQLite::Statement image(db, R"(
    INSERT INTO product_images (product_id, variant_id, image_url, sort_order, created_at)
    VALUES (?1, ?2, ?3, ?4, 't'))");
  const auto run = [](SQLite::Statement& statement) {
    statement.exec();
    statement.reset();
  };
  const char* sizes[] = {"S", "M", "L"};
  for (int i = 1; i <= kProducts; ++i) {
    product.bind(1, i);
    product.bind(2, fmt::format("PRD-{:06}", i));
    product.bind(3, fmt::format("Ürün {} Pamuk Tişört", i));
    product.bind(4, fmt::format("Yumuşak, \"nefes alan\" kumaş.\nÜrün {} açıklaması", i));
    product.bind(5, fmt::format("Marka {}", i % 200));
    product.bind(6, fmt::format("Giyim > Tişört > Alt {}", i % 500));
    product.bind(7, i % 10 == 0 ? "passive" : "active");
    run(product);
    image.bind(1, i);
    image.bind(2);
    image.bind(3, fmt::format("https://cdn.example/p/{}.jpg", i));
    image.bind(4, 0);
    run(image);
    for (int v = 0; v < kVariantsPerProduct; ++v) {
      const int id = (i - 1) * kVariantsPerProduct + v + 1;
      variant.bind(1, id);
      variant.bind(2, i);
      variant.bind(3, fmt::format("SKU-{}", id));
      variant.bind(4, fmt::format("869{:010}", id));
      variant.bind(5, sizes[v]);
      if (id % 50 == 0) {
        variant.bind(6);
      } else {
        variant.bind(6, 100.0 + id % 400 + 0.5);
      }
      if (id % 7 == 0) {
        variant.bind(7, 120.25);
      } else {
        variant.bind(7);
      }
      variant.bind(8, id % 25);
      run(variant);
      if (v == 0) {
        image.bind(1, i);
        image.bind(2, id);
        image.bind(3, fmt::format("https://cdn.example/v/{}.jpg", id));
        image.bind(4, 1);
        run(image);
      }
    }
  }
  transaction.commit();
}

void time_case(const char* label, const std::function<exports::ProductExportResult()>& run) {
  std::vector<double> times;
  exports::ProductExportResult result;
  for (int r = 0; r < kRuns; ++r) {
    const Clock::time_point started = Clock::now();
    result = run();
    times.push_back(elapsed_ms(started));
    fs::remove(result.file_path);
  }
  fmt::print("{:<36} {:>7} rows   median {:8.1f} ms   min {:8.1f} ms\n", label,
             result.exported_rows, kalvento::bench::percentile(times, 0.5),
             kalvento::bench::percentile(times, 0.0));
}

void run_bench(const fs::path& scratch) {
  const auto profile = kalvento::setup_step(scratch / "data")->profile_scope();
  const Clock::time_point generating = Clock::now();
  generate_catalog(profile.database_path);
  fmt::print("generated {} products, {} variants in {:.1f} s\n\n", kProducts,
             kProducts * kVariantsPerProduct, elapsed_ms(generating) / 1000);

  const auto db = profile.db;
  const auto folder = exports::export_folder(profile.database_path);
  const exports::ProductCsvExportFilter all;
  time_case("standard CSV", [&] { return exports::CsvExporter(db, folder).export_products(all); });
  time_case("OpenCart CSV",
            [&] { return exports::OpencartExporter(db, folder).export_products(all); });
  time_case("WooCommerce CSV",
            [&] { return exports::WoocommerceExporter(db, folder).export_products(all); });
  time_case("XLSX", [&] { return exports::XlsxExporter(db, folder).export_products(all); });
  time_case("standard CSV, active + \"Marka 1\"", [&] {
    return exports::CsvExporter(db, folder)
        .export_products({.query = "Marka 1", .status = "active"});
  });
}

}  // namespace

int main() { return kalvento::bench::run_in_scratch_dir("export", run_bench); }
