// Times the catalog matching commands on the feed of the feed import benchmark (100,000 products
// with three nested variants each, read from a local file) after its import, with 3,000 local
// categories and 5,000 local brands beside what the import made: the catalog match analysis (one
// pass over the whole feed, every value scored against the local catalog), the feed health
// report of the imported source (again once the last products lack images and barcodes), and,
// for scale, a save of the analysis' proposals, which relinks the source's products and answers a
// fresh analysis.
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>
#include <fmt/format.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <string>

#include "core/catalog/dictionary_text.h"
#include "support/feed_generator.h"
#include "support/feed_source.h"
#include "support/in_process_app.h"
#include "support/process_memory.h"
#include "support/profile_counts.h"
#include "support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;
using kalvento::bench::count;
using Clock = std::chrono::steady_clock;
using nlohmann::json;
using nlohmann::ordered_json;

constexpr int kProducts = 100'000;
constexpr int kVariantsPerProduct = 3;
constexpr int kLocalCategories = 3'000;
constexpr int kLocalBrands = 5'000;
// Both limits are printed beside the measured times and compared with nothing, so a slower run
// still ends normally.
constexpr double kAnalysisTargetSeconds = 20;
constexpr double kHealthTargetSeconds = 1;

constexpr std::array kTop = {"Giyim", "Ayakkabı",     "Ev & Yaşam", "Kozmetik", "Elektronik",
                             "Spor",  "Anne & Bebek", "Aksesuar",   "Kitap",    "Oyuncak"};
constexpr std::array kMiddle = {"Kadın", "Erkek", "Çocuk", "Unisex", "Genç", "Bebek"};
constexpr std::array kLeaf = {"Elbise", "Gömlek", "Pantolon", "Çanta", "Şapka",  "Kazak",
                              "Mont",   "Tişört", "Etek",     "Bot",   "Terlik", "Saat"};
constexpr std::array kBrandWords = {"Anadolu", "Boğaziçi", "Ege",   "Kapadokya", "Marmara",
                                    "Toros",   "Fırat",    "Çınar", "Lale",      "Nazar"};

// The local dictionary of a shop that has worked with other feeds: category paths in three
// levels and brand names, none of them the generated feed's own texts.
void add_local_dictionary(const fs::path& db_path) {
  SQLite::Database db(db_path.string(), SQLite::OPEN_READWRITE);
  // One transaction spares a commit for each of the 8,000 rows. An exception before the commit
  // rolls all of them back, so no half dictionary is left.
  SQLite::Transaction transaction(db);
  SQLite::Statement category(db, R"sql(
INSERT INTO local_categories (name, full_path, normalized_path, created_at, updated_at)
VALUES (?1, ?2, ?3, 't', 't'))sql");
  for (int i = 0; i < kLocalCategories; ++i) {
    // Word and quotient together identify i, so no two leaves, and hence no two paths, are equal.
    // Category 25 has the leaf "Gömlek 2" (25 % 12 = 1, 25 / 12 = 2); 25 / 7 = 3 and 25 / 3 = 8,
    // modulo 6 = 2, complete it to "Kozmetik > Çocuk > Gömlek 2".
    const std::string leaf = fmt::format("{} {}", kLeaf[i % kLeaf.size()], i / kLeaf.size());
    const std::string path = fmt::format("{} > {} > {}", kTop[(i / 7) % kTop.size()],
                                         kMiddle[(i / 3) % kMiddle.size()], leaf);
    // SQLite refuses to bind to a statement that has been run and not reset, so the reset comes
    // first; on the first pass it changes nothing.
    category.reset();
    category.bind(1, leaf);
    category.bind(2, path);
    // The key comes from the whole path, not the leaf, and from the core's own function, so a
    // change to that function reaches these rows too.
    category.bind(3, kalvento::core::catalog::dictionary_key(path));
    category.exec();
  }
  SQLite::Statement brand(db, R"sql(
INSERT INTO local_brands (name, normalized_name, created_at, updated_at)
VALUES (?1, ?2, 't', 't'))sql");
  for (int i = 0; i < kLocalBrands; ++i) {
    // The trailing number keeps the names distinct, since ten words give only 100 pairs. Brand 123
    // takes word 3 and word 2 (12 modulo 10): "Kapadokya Ege 123".
    const std::string name = fmt::format("{} {} {}", kBrandWords[i % kBrandWords.size()],
                                         kBrandWords[(i / 10) % kBrandWords.size()], i);
    brand.reset();
    brand.bind(1, name);
    brand.bind(2, kalvento::core::catalog::dictionary_key(name));
    brand.exec();
  }
  transaction.commit();
}

// Uses a clock that adjustments of the system time do not move. The callable's return value is
// dropped, so callers store results through captured references; an exception passes through and
// leaves no time.
template <typename Call>
double timed_seconds(Call call) {
  const Clock::time_point started = Clock::now();
  call();
  return std::chrono::duration<double>(Clock::now() - started).count();
}

void time_health_report(kalvento::bench::InProcessApp& app, const char* label) {
  ordered_json report;
  const double seconds = timed_seconds([&] {
    report = app.call("get_xml_source_health_report", {{"request", {{"xml_source_id", 1}}}});
  });
  fmt::print(
      "{:<36} {:7.2f} s   (target <= {:.0f} s)   {} unmatched categories, {} unmatched "
      "brands, {} product issues\n",
      label, seconds, kHealthTargetSeconds, report["unmatched_categories"].size(),
      report["unmatched_brands"].size(), report["sample_product_issues"].size());
}

// The analysis' proposals as the catalog matching step sends them when the user accepts them all.
json accepted_proposals(const ordered_json& preparation) {
  // Categories and brands share one shape, so one lambda serves both: the match becomes the
  // target, and will_create_new is sent as create_new. The analysis is read through const
  // references, which cannot add a missing key, so every field named here must be present in it.
  auto decisions = [](const ordered_json& items) {
    // An explicit array sends an empty list as []; a default json value would be sent as null.
    json list = json::array();
    for (const auto& item : items) {
      list.push_back({{"source_value", item["source_value"]},
                      {"target_id", item["matched_id"]},
                      {"target_label", item["matched_label"]},
                      {"create_new", item["will_create_new"]},
                      {"score", item["score"]},
                      {"product_count", item["product_count"]}});
    }
    return list;
  };
  // Options keep the name matched_id where categories and brands use target_id, and neither they
  // nor their values carry a score or product count.
  json options = json::array();
  for (const auto& option : preparation["options"]) {
    json values = json::array();
    for (const auto& value : option["values"]) {
      values.push_back({{"source_value", value["source_value"]},
                        {"matched_id", value["matched_id"]},
                        {"create_new", value["will_create_new"]}});
    }
    options.push_back({{"source_name", option["source_name"]},
                       {"matched_id", option["matched_id"]},
                       {"matched_label", option["matched_label"]},
                       {"create_new", option["will_create_new"]},
                       {"values", values}});
  }
  return {{"xml_source_id", 1},
          {"categories", decisions(preparation["categories"])},
          {"brands", decisions(preparation["brands"])},
          {"options", options}};
}

void run_bench(const fs::path& scratch) {
  const fs::path feed = scratch / "feed.xml";
  const std::uint64_t bytes = kalvento::bench::write_feed(
      feed, {.products = kProducts, .variants_per_product = kVariantsPerProduct});
  fmt::print("generated {} products x {} variants: {:.1f} MiB\n", kProducts, kVariantsPerProduct,
             static_cast<double>(bytes) / (1024 * 1024));

  kalvento::bench::InProcessApp app(scratch / "data");
  const fs::path db_path = app.state()->profile_scope().database_path;
  kalvento::bench::add_feed_source(app, feed);
  // This command takes sourceId at the top level, while the analysis and the health report take
  // xml_source_id inside a request object.
  const double import_seconds = timed_seconds([&] {
    app.call("import_xml_source", {{"sourceId", 1}});
  });
  // Added after the import, so the import is timed without these rows, while the analysis finds
  // them in place.
  add_local_dictionary(db_path);
  fmt::print(
      "imported in {:.1f} s; catalog: {} products, {} variants, {} local categories, {} "
      "local brands, {} local options\n",
      import_seconds, count(db_path, "SELECT COUNT(*) FROM products"),
      count(db_path, "SELECT COUNT(*) FROM product_variants"),
      count(db_path, "SELECT COUNT(*) FROM local_categories"),
      count(db_path, "SELECT COUNT(*) FROM local_brands"),
      count(db_path, "SELECT COUNT(*) FROM local_options"));

  const json source = {{"request", {{"xml_source_id", 1}}}};
  // Read before the analysis, so the peak printed afterwards can be set against what the import
  // had already needed.
  const double peak_before = kalvento::bench::peak_rss_mib();
  ordered_json preparation;
  const double analysis =
      timed_seconds([&] { preparation = app.call("analyze_xml_catalog_matches", source); });
  std::size_t values = 0;
  for (const auto& option : preparation["options"]) values += option["values"].size();
  fmt::print(
      "{:<36} {:7.2f} s   (target <= {:.0f} s)   {} categories, {} brands, {} options "
      "with {} values; peak RSS {:.1f} MiB ({:.1f} MiB before)\n",
      "analyze_xml_catalog_matches", analysis, kAnalysisTargetSeconds,
      preparation["categories"].size(), preparation["brands"].size(), preparation["options"].size(),
      values, kalvento::bench::peak_rss_mib(), peak_before);

  time_health_report(app, "get_xml_source_health_report");

  ordered_json saved;
  const double save = timed_seconds([&] {
    // The request is built inside the timed callable, so the figure includes turning the analysis
    // into decisions.
    saved = app.call("save_xml_catalog_mappings", {{"request", accepted_proposals(preparation)}});
  });
  fmt::print("{:<36} {:7.2f} s   {} products relinked (with the fresh analysis)\n",
             "save_xml_catalog_mappings", save,
             saved["apply_summary"]["total_products_updated"].dump());

  // Problems only at the end of the catalog: the product issues are looked for through it all.
  {
    // The inner scope closes this connection before the second report is timed. No transaction is
    // opened, so each statement commits by itself.
    SQLite::Database db(db_path.string(), SQLite::OPEN_READWRITE);
    // Reckons on product ids from 1 to 100,000: those above 99,000 lose their images, and those
    // above 99,500 also their variants' barcodes, so 500 products lack both and 500 lack images
    // alone.
    db.exec(fmt::format("DELETE FROM product_images WHERE product_id > {}", kProducts - 1000));
    db.exec(fmt::format("UPDATE product_variants SET barcode = NULL WHERE product_id > {}",
                        kProducts - 500));
  }
  time_health_report(app, "  with problems in the last 1,000");
}

}  // namespace

int main() { return kalvento::bench::run_in_scratch_dir("catalog match", run_bench); }
