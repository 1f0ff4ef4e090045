// Times the feed analysis of a 100,000-product feed with three nested variants each (about
// 100 MB) through analyze_xml_source, in-process on a temporary profile; then walks the whole
// feed with the record extractor for its throughput and its memory. Last, analyses a small feed
// with one product nested 20,000 elements deep, for what the depth bound leaves it to hold, and
// feeds that give their elements names of their own: 300,000 products each with one name of its
// own against the same feed with one shared name, and one product with 2,500,000 names.
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <fcntl.h>
#include <fmt/format.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

#include "core/import/record_extractor.h"
#include "support/feed_generator.h"
#include "support/in_process_app.h"
#include "support/process_memory.h"
#include "support/scratch_dir.h"
#include "support/spawned_app.h"

namespace {

namespace fs = std::filesystem;
namespace import = kalvento::core::import;
using Clock = std::chrono::steady_clock;

constexpr int kProducts = 100'000;
constexpr int kVariantsPerProduct = 3;
constexpr int kRuns = 5;

double elapsed_ms(Clock::time_point started) {
  return std::chrono::duration<double, std::milli>(Clock::now() - started).count();
}

// Walks the whole feed as an import does and answers the number of product records.
std::size_t extract_all(const fs::path& feed) {
  const int fd = ::open(feed.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw std::runtime_error("the feed could not be opened");
  import::XmlRecordExtractor extractor(std::make_unique<import::FileFeedStream>(fd, std::nullopt),
                                       "/Urunler/Urun", "/Urunler/Urun/Varyantlar/Varyant");
  std::size_t records = 0;
  while (extractor.next_record()) ++records;
  return records;
}

// A thousand small products, one of which holds an element nested 20,000 levels deep.
void write_deep_feed(const fs::path& path) {
  std::ofstream out(path, std::ios::binary);
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Urunler>\n";
  for (int product = 1; product <= 1000; ++product) {
    out << fmt::format("<Urun><UrunKodu>D-{0}</UrunKodu><UrunAdi>Ürün {0}</UrunAdi>", product);
    if (product == 500) {
      out << "<Aciklama>";
      for (int level = 0; level < 20'000; ++level) out << "<div>";
    }
    out << "<Fiyat>100</Fiyat></Urun>\n";
  }
  out << "</Urunler>\n";
}

// 300,000 small products whose last element is named after the product, or shared by all; or,
// with `one_product`, a few products of which the first holds 2,500,000 differently named
// elements.
enum class Names { Shared, OwnPerProduct, OneProduct };

void write_named_feed(const fs::path& path, Names names) {
  std::ofstream out(path, std::ios::binary);
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Urunler>\n";
  if (names == Names::OneProduct) {
    out << "<Urun><UrunKodu>A</UrunKodu><Fiyat>1</Fiyat>";
    for (int name = 0; name < 2'500'000; ++name) out << fmt::format("<a{0}>x</a{0}>", name);
    out << "</Urun>\n";
    for (int product = 1; product <= 3; ++product) {
      out << fmt::format("<Urun><UrunKodu>B{}</UrunKodu><Fiyat>1</Fiyat></Urun>\n", product);
    }
  } else {
    for (int product = 0; product < 300'000; ++product) {
      const std::string name =
          names == Names::Shared ? "Ozellik" : fmt::format("Ozellik{}", product);
      out << fmt::format(
          "<Urun><UrunKodu>K{0}</UrunKodu><UrunAdi>Ürün {0}</UrunAdi><Fiyat>10</Fiyat>"
          "<{1}>x</{1}></Urun>\n",
          product, name);
    }
  }
  out << "</Urunler>\n";
}

void run_bench(const fs::path& scratch) {
  const fs::path feed = scratch / "feed.xml";
  const Clock::time_point generating = Clock::now();
  const std::uint64_t bytes = kalvento::bench::write_feed(
      feed, {.products = kProducts, .variants_per_product = kVariantsPerProduct});
  const double megabytes = static_cast<double>(bytes) / (1024 * 1024);
  fmt::print("generated {} products x {} variants: {:.1f} MiB in {:.1f} s\n\n", kProducts,
             kVariantsPerProduct, megabytes, elapsed_ms(generating) / 1000);

  // The extractor first, while the process's peak memory is still that of its start.
  const double rss_at_start = kalvento::bench::current_rss_mib();
  const double peak_at_start = kalvento::bench::peak_rss_mib();
  const Clock::time_point extracting = Clock::now();
  const std::size_t records = extract_all(feed);
  const double extract_ms = elapsed_ms(extracting);
  fmt::print("record extractor, whole feed: {} records in {:.0f} ms = {:.0f} MiB/s\n", records,
             extract_ms, megabytes / (extract_ms / 1000));
  fmt::print(
      "peak RSS during extraction: {:.1f} MiB above the start ({:.1f} MiB at start)"
      "   target < 50 MiB\n\n",
      kalvento::bench::peak_rss_mib() - std::max(rss_at_start, peak_at_start), rss_at_start);

  kalvento::bench::InProcessApp app(scratch / "data");
  const fs::path deep = scratch / "deep.xml";
  write_deep_feed(deep);
  const struct {
    Names names;
    const char* label;
    fs::path path;
  } named[] = {
      {Names::Shared, "300,000 products, one shared name", scratch / "shared-names.xml"},
      {Names::OwnPerProduct, "300,000 products, a name of their own", scratch / "own-names.xml"},
      {Names::OneProduct, "one product with 2,500,000 names", scratch / "one-product.xml"},
  };
  for (const auto& feed_file : named) write_named_feed(feed_file.path, feed_file.names);
  {
    SQLite::Database db(app.state()->profile_scope().database_path.string(),
                        SQLite::OPEN_READWRITE);
    db.exec("INSERT INTO suppliers (id, name, created_at, updated_at) VALUES (1, 'T', 't', 't')");
    SQLite::Statement source(db, R"(
      INSERT INTO xml_sources (id, supplier_id, name, source_type, file_path, created_at,
                               updated_at)
      VALUES (?1, 1, ?2, 'file', ?3, 't', 't'))");
    for (const auto& [id, name, path] :
         {std::tuple{1, "Büyük besleme", feed}, std::tuple{2, "Derin besleme", deep},
          std::tuple{3, "Ortak adlar", named[0].path}, std::tuple{4, "Kendi adları", named[1].path},
          std::tuple{5, "Tek ürün", named[2].path}}) {
      source.reset();
      source.bind(1, id);
      source.bind(2, name);
      source.bind(3, path.string());
      source.exec();
    }
  }
  std::vector<double> times;
  std::string suggested;
  for (int run = 0; run < kRuns; ++run) {
    const Clock::time_point started = Clock::now();
    const auto analysis = app.call("analyze_xml_source", {{"sourceId", 1}});
    times.push_back(elapsed_ms(started));
    suggested =
        fmt::format("{} ({}, {})", analysis["suggested_product_node_path"].dump(),
                    analysis["suggested_variant_mode"].dump(), analysis["sample_bytes"].dump());
  }
  fmt::print(
      "analyze_xml_source: median {:.0f} ms   min {:.0f} ms   max {:.0f} ms"
      "   target <= 1500 ms\n",
      kalvento::bench::percentile(times, 0.5), kalvento::bench::percentile(times, 0.0),
      kalvento::bench::percentile(times, 1.0));
  fmt::print("suggested {}; peak RSS now {:.1f} MiB (the analysis holds its sample)\n", suggested,
             kalvento::bench::peak_rss_mib());

  double deep_ms = 0;
  const double deep_mib = kalvento::bench::peak_rss_growth_mib([&] {
    const Clock::time_point started = Clock::now();
    suggested =
        app.call("analyze_xml_source", {{"sourceId", 2}})["suggested_product_node_path"].dump();
    deep_ms = elapsed_ms(started);
  });
  fmt::print(
      "\nanalyze_xml_source, {:.0f} KiB feed nested 20,000 deep: {:.0f} ms, suggested {}, peak RSS "
      "{:.1f} MiB above the start   target < 200 MiB\n",
      static_cast<double>(fs::file_size(deep)) / 1024, deep_ms, suggested, deep_mib);

  fmt::print("\nanalyze_xml_source of feeds with names of their own:\n");
  double shared_ms = 0;
  for (std::size_t i = 0; i < std::size(named); ++i) {
    double ms = 0;
    std::string outcome;
    const double mib = kalvento::bench::peak_rss_growth_mib([&] {
      const Clock::time_point started = Clock::now();
      try {
        outcome = app.call("analyze_xml_source",
                           {{"sourceId", 3 + static_cast<int>(i)}})["suggested_product_node_path"]
                      .dump();
      } catch (const std::exception& error) {
        outcome = error.what();
      }
      ms = elapsed_ms(started);
    });
    if (i == 0) shared_ms = ms;
    fmt::print(
        "  {:<40} {:5.1f} MiB: {:6.0f} ms ({:.1f}x the shared names; target <= 3x), peak RSS "
        "{:.1f} MiB above the start (target < 300 MiB); {}\n",
        named[i].label, static_cast<double>(fs::file_size(named[i].path)) / (1024 * 1024), ms,
        ms / shared_ms, mib, outcome);
  }
}

}  // namespace

int main() { return kalvento::bench::run_in_scratch_dir("feed analysis", run_bench); }
