// Times the four product exports on a generated catalog of 100,000 products with three variants
// each in a temporary profile, in-process: the whole catalog in each layout, then a filtered
// standard export, each with the process's peak memory during the run, against the targets; last,
// because it changes the catalog, the deletion of 200 products with their cascade through the
// program in browser mode.
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>
#include <fmt/format.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "core/exports/csv_exporter.h"
#include "core/exports/export_files.h"
#include "core/exports/opencart_exporter.h"
#include "core/exports/woocommerce_exporter.h"
#include "core/exports/xlsx_exporter.h"
#include "lib/setup.h"
#include "support/catalog_references.h"
#include "support/command_timing.h"
#include "support/scratch_dir.h"
#include "support/spawned_app.h"

namespace {

namespace fs = std::filesystem;
namespace exports = kalvento::core::exports;
using Clock = std::chrono::steady_clock;

constexpr int kProducts = 100'000;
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
  // Supplier 1 and source 1 come first, because every product row below refers to them by these
  // fixed ids.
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
  // The reset allows the next bind but keeps the values bound before, so a parameter left out
  // would repeat the previous row's value; missing values are therefore bound as NULL below.
  const auto run = [](SQLite::Statement& statement) {
    statement.exec();
    statement.reset();
  };
  // Indexed by v, so kVariantsPerProduct must not exceed these three entries.
  const char* sizes[] = {"S", "M", "L"};
  for (int i = 1; i <= kProducts; ++i) {
    product.bind(1, i);
    product.bind(2, fmt::format("PRD-{:06}", i));
    product.bind(3, fmt::format("Ürün {} Pamuk Tişört", i));
    product.bind(4, fmt::format("Yumuşak, \"nefes alan\" kumaş.\nÜrün {} açıklaması", i));
    // The comma, the quotes and the line break are characters that a CSV field can hold only when
    // it is quoted.
    product.bind(5, fmt::format("Marka {}", i % 200));
    product.bind(6, fmt::format("Giyim > Tişört > Alt {}", i % 500));
    product.bind(7, i % 10 == 0 ? "passive" : "active");
    run(product);
    image.bind(1, i);
    // Binding an index without a value stores NULL: this image belongs to no single variant.
    image.bind(2);
    image.bind(3, fmt::format("https://cdn.example/p/{}.jpg", i));
    image.bind(4, 0);
    run(image);
    for (int v = 0; v < kVariantsPerProduct; ++v) {
      // Ids run on without gaps: product 2 gets variants 4, 5 and 6, and the last id is 300,000.
      // SKU and barcode are made from the id and so are distinct; id 4 gives barcode
      // 8690000000004.
      const int id = (i - 1) * kVariantsPerProduct + v + 1;
      variant.bind(1, id);
      variant.bind(2, i);
      variant.bind(3, fmt::format("SKU-{}", id));
      variant.bind(4, fmt::format("869{:010}", id));
      variant.bind(5, sizes[v]);
      // Sale prices run from 100.5 to 499.5. As 50 and 7 share no factor, every combination
      // occurs: variant 1 has a sale price alone, 7 has both, 50 has neither and 350 a calculated
      // price alone.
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
  kalvento::bench::add_catalog_references(db);
}

// Starts the process's peak resident memory afresh.
void reset_peak_memory() { std::ofstream("/proc/self/clear_refs") << "5"; }

// The process's peak resident memory since the last reset, in MB.
double peak_memory_mb() {
  // The value is in kB, and the number parser skips the blanks before it and stops at the unit:
  // "VmHWM: 153600 kB" gives 150.
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024;
  }
  return 0;
}

constexpr double kCsvTargetMs = 2500;
constexpr double kXlsxTargetMs = 8000;
constexpr double kPeakMemoryTargetMb = 150;

// Reports the median time but the highest peak of the runs, so one slow run does not decide the
// time, while one run that needs more memory does decide the memory.
void time_case(const char* label, double target_ms,
               const std::function<exports::ProductExportResult()>& run) {
  std::vector<double> times;
  exports::ProductExportResult result;
  double peak_mb = 0;
  std::uintmax_t bytes = 0;
  for (int r = 0; r < kRuns; ++r) {
    // Done before the clock starts, so it is not timed. It lowers the peak to the memory in use at
    // that moment, not to zero, so the figure includes what the process already holds.
    reset_peak_memory();
    const Clock::time_point started = Clock::now();
    result = run();
    times.push_back(elapsed_ms(started));
    peak_mb = std::max(peak_mb, peak_memory_mb());
    // The size must be read before the file is removed; the removal keeps the exports from piling
    // up in the scratch folder.
    bytes = fs::file_size(result.file_path);
    fs::remove(result.file_path);
  }
  const double median = kalvento::bench::percentile(times, 0.5);
  // The file size is in decimal megabytes, the memory in units of 1024 kB. A time equal to its
  // target counts as met, while memory must stay below its own.
  fmt::print(
      "{:<34} {:>7} rows {:>6.1f} MB   median {:7.0f} ms (target {:5.0f} ms {})   "
      "min {:7.0f} ms   peak RSS {:5.1f} MB (target < {:.0f} MB {})\n",
      label, result.exported_rows, bytes / 1e6, median, target_ms,
      median <= target_ms ? "met" : "MISSED", kalvento::bench::percentile(times, 0.0), peak_mb,
      kPeakMemoryTargetMb, peak_mb < kPeakMemoryTargetMb ? "met" : "MISSED");
}

void run_bench(const fs::path& scratch) {
  // Has to come first, because generate_catalog fills tables but creates none.
  const auto profile = kalvento::setup_step(scratch / "data")->profile_scope();
  const Clock::time_point generating = Clock::now();
  generate_catalog(profile.database_path);
  fmt::print("generated {} products, {} variants in {:.1f} s\n\n", kProducts,
             kProducts * kVariantsPerProduct, elapsed_ms(generating) / 1000);

  const auto db = profile.db;
  const auto folder = exports::export_folder(profile.database_path);
  const exports::ProductCsvExportFilter all;
  // A new exporter is built for each run, so no state inside the object carries over to the next.
  time_case("standard CSV", kCsvTargetMs,
            [&] { return exports::CsvExporter(db, folder).export_products(all); });
  time_case("OpenCart CSV", kCsvTargetMs,
            [&] { return exports::OpencartExporter(db, folder).export_products(all); });
  time_case("WooCommerce CSV", kCsvTargetMs,
            [&] { return exports::WoocommerceExporter(db, folder).export_products(all); });
  time_case("XLSX", kXlsxTargetMs,
            [&] { return exports::XlsxExporter(db, folder).export_products(all); });
  // The products of exactly "Marka 1" are 1, 201, 401 and so on, 500 in all; none is a multiple of
  // 10, so all are active. The text also begins other brands, such as "Marka 10".
  time_case("standard CSV, active + \"Marka 1\"", kCsvTargetMs, [&] {
    return exports::CsvExporter(db, folder)
        .export_products({.query = "Marka 1", .status = "active"});
  });
  fmt::print("\n");
  // Started after the export cases, so the second process does not compete with them for the
  // machine.
  const kalvento::bench::SpawnedApp app(scratch / "data");
  httplib::Client client = kalvento::bench::command_client(app);
  kalvento::bench::time_product_deletion(app, client, kProducts, 200);
}

}  // namespace

int main() { return kalvento::bench::run_in_scratch_dir("export", run_bench); }
