// Times the import of a generated feed of 100,000 products with three nested variants each
// (about 100 MB, Turkish texts, 2 to 4 images per product) from a local file into a fresh profile,
// through import_xml_source in-process: the first import with its peak memory, a re-import of the
// same feed, and a re-import in which every 10th variant costs 1% more.
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <fmt/format.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "support/feed_generator.h"
#include "support/feed_source.h"
#include "support/in_process_app.h"
#include "support/process_memory.h"
#include "support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using nlohmann::json;

constexpr int kProducts = 100'000;
constexpr int kVariantsPerProduct = 3;
constexpr int kRepriceEvery = 10;
constexpr double kTargetSeconds = 12;
constexpr double kTargetPeakMib = 200;

std::int64_t count(const fs::path& db_path, const char* sql) {
  SQLite::Database db(db_path.string(), SQLite::OPEN_READONLY);
  SQLite::Statement query(db, sql);
  query.executeStep();
  return query.getColumn(0).getInt64();
}

// Runs one import and prints its time and outcome counts against the target.
void timed_import(kalvento::bench::InProcessApp& app, const fs::path& db_path, const char* label) {
  const Clock::time_point started = Clock::now();
  const auto result = app.call("import_xml_source", {{"sourceId", 1}});
  const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
  fmt::print(
      "{}: {:.2f} s (target <= {:.0f} s)   total {} created {} updated {} failed {}   "
      "change rows {}   batch {}\n",
      label, seconds, kTargetSeconds, result["total_items"].dump(), result["created_items"].dump(),
      result["updated_items"].dump(), result["failed_items"].dump(),
      count(db_path, "SELECT COUNT(*) FROM product_changes"), result["batch_id"].dump());
}

void run_bench(const fs::path& scratch) {
  const fs::path feed = scratch / "feed.xml";
  const fs::path repriced = scratch / "repriced.xml";
  const Clock::time_point generating = Clock::now();
  const std::uint64_t bytes = kalvento::bench::write_feed(
      feed, {.products = kProducts, .variants_per_product = kVariantsPerProduct});
  kalvento::bench::write_feed(repriced, {.products = kProducts,
                                         .variants_per_product = kVariantsPerProduct,
                                         .reprice_every = kRepriceEvery});
  fmt::print("generated {} products x {} variants: {:.1f} MiB in {:.1f} s\n", kProducts,
             kVariantsPerProduct, static_cast<double>(bytes) / (1024 * 1024),
             std::chrono::duration<double>(Clock::now() - generating).count());

  kalvento::bench::InProcessApp app(scratch / "data");
  const fs::path db_path = app.state()->profile_scope().database_path;
  kalvento::bench::add_feed_source(app, feed);

  const double peak_before = kalvento::bench::peak_rss_mib();
  timed_import(app, db_path, "first import    ");
  fmt::print("peak RSS {:.1f} MiB (target < {:.0f} MiB; {:.1f} MiB before the import)\n",
             kalvento::bench::peak_rss_mib(), kTargetPeakMib, peak_before);
  fmt::print("catalog: {} products, {} variants, {} images, {} brands, {} categories\n",
             count(db_path, "SELECT COUNT(*) FROM products"),
             count(db_path, "SELECT COUNT(*) FROM product_variants"),
             count(db_path, "SELECT COUNT(*) FROM product_images"),
             count(db_path, "SELECT COUNT(*) FROM local_brands"),
             count(db_path, "SELECT COUNT(*) FROM local_categories"));

  timed_import(app, db_path, "same feed again ");
  fs::rename(repriced, feed);
  timed_import(app, db_path, "10% repriced    ");
  fmt::print("expected change rows after the repricing: {}\n",
             kProducts * kVariantsPerProduct / kRepriceEvery);
  fmt::print("profile database: {:.1f} MiB\n",
             static_cast<double>(fs::file_size(db_path)) / (1024 * 1024));
}

}  // namespace

int main() { return kalvento::bench::run_in_scratch_dir("feed import", run_bench); }
