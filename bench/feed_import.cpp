// Imports a generated feed of 100,000 products with three nested variants each (about 100 MB,
// Turkish texts, 2 to 4 images per product) from a local file, through the program in browser
// mode as the feed sources screen calls it: import_xml_source over the dispatcher, the answer
// serialised and read whole. Five imports of the same feed, then a sixth in which every 10th
// variant costs 1% more. Prints each import's time and answer, the program's peak memory over
// the first two imports and over all, its memory when idle after them, and the profile file after
// the first and the fifth import, each with its target. During every import a screen's write
// (create_supplier) is made every 250 ms on a connection of its own; its waits are printed with
// the import.
//
// Last, one product with 5,000, 20,000 and 40,000 variants, each imported twice in-process: the
// second import finds every variant again, so its time grows with the number of variants.
//
// `feed_import 1m` runs the same at 1,000,000 products after the 100,000 (slow: about 1 GB of
// feed, written twice); `feed_import variants` runs only the last part.
#include <fmt/format.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "support/command_timing.h"
#include "support/feed_generator.h"
#include "support/feed_source.h"
#include "support/in_process_app.h"
#include "support/profile_counts.h"
#include "support/scratch_dir.h"
#include "support/spawned_app.h"

namespace {

namespace fs = std::filesystem;
using kalvento::bench::count;
using Clock = std::chrono::steady_clock;

constexpr int kVariantsPerProduct = 3;
constexpr int kRepriceEvery = 10;
constexpr int kSameFeedImports = 5;
constexpr double kTargetIdleMib = 100;
constexpr double kTargetFileGrowth = 1.5;
constexpr std::chrono::milliseconds kWriteEvery{250};
constexpr double kTargetWriteMedianMs = 250;
constexpr double kTargetWriteMostMs = 1000;

struct Size {
  int products;
  double peak_target_mib;
  double seconds_target;  // 0: none
};

double mib(double bytes) { return bytes / (1024 * 1024); }

std::uintmax_t size_or_zero(const fs::path& path) {
  std::error_code error;
  const std::uintmax_t size = fs::file_size(path, error);
  return error ? 0 : size;
}

std::string with_target(double value, const char* unit, const char* relation, double target) {
  return fmt::format("{:.1f} {} (target {} {:.0f} {})", value, unit, relation, target, unit);
}

class FeedImports {
 public:
  FeedImports(const fs::path& data_dir, const fs::path& db_path, const Size& size)
      : app_(data_dir),
        client_(kalvento::bench::command_client(app_, std::chrono::hours(2))),
        db_path_(db_path),
        size_(size) {}

  double peak_mib() const { return static_cast<double>(app_.peak_rss_kib()) / 1024; }
  double current_mib() const { return static_cast<double>(app_.current_rss_kib()) / 1024; }

  // Runs one import through the program and prints its time, counts and answer, and the waits of
  // the writes made meanwhile.
  void run(std::string_view label) {
    std::atomic<bool> importing{true};
    std::vector<double> waits;
    int refused = 0;
    std::thread writer([&] {
      httplib::Client client = kalvento::bench::command_client(app_);
      while (importing) {
        const Clock::time_point started = Clock::now();
        const std::string body = app_.invoke(
            client, "create_supplier",
            nlohmann::json{{"request", {{"name", fmt::format("Tedarikçi {}", ++writes_)}}}}.dump());
        waits.push_back(std::chrono::duration<double, std::milli>(Clock::now() - started).count());
        if (!nlohmann::json::parse(body).contains("ok")) ++refused;
        std::this_thread::sleep_until(started + kWriteEvery);
      }
    });
    const kalvento::bench::TimedAnswer answer = kalvento::bench::timed_call(
        app_, client_, {.command = "import_xml_source", .arguments = {{"sourceId", 1}}});
    importing = false;
    writer.join();
    const double seconds = answer.ms / 1000;
    const nlohmann::json& result = answer.value;
    const std::string time = size_.seconds_target > 0
                                 ? with_target(seconds, "s", "<=", size_.seconds_target)
                                 : fmt::format("{:.1f} s", seconds);
    fmt::print(
        "{:<18} {}   total {} created {} updated {} failed {}   answer {:.1f} KiB, {} items{}\n",
        label, time, result["total_items"].dump(), result["created_items"].dump(),
        result["updated_items"].dump(), result["failed_items"].dump(),
        static_cast<double>(answer.bytes) / 1024, result["items"].size(),
        result.value("items_note", nlohmann::json()).is_string() ? " and a note" : "");
    fmt::print(
        "{:<18} {} writes meanwhile: median {:.0f} ms (target <= {:.0f}), most {:.0f} ms "
        "(target <= {:.0f}), {} refused (target 0)\n",
        "", waits.size(), kalvento::bench::percentile(waits, 0.5), kTargetWriteMedianMs,
        kalvento::bench::percentile(waits, 1.0), kTargetWriteMostMs, refused);
  }

  // The profile database file and its write-ahead log, in bytes.
  std::pair<double, double> files() const {
    return {static_cast<double>(size_or_zero(db_path_)),
            static_cast<double>(size_or_zero(db_path_.string() + "-wal"))};
  }

 private:
  kalvento::bench::SpawnedApp app_;
  httplib::Client client_;
  fs::path db_path_;
  Size size_;
  int writes_ = 0;
};

void run_size(const fs::path& scratch, const Size& size) {
  const fs::path folder = scratch / std::to_string(size.products);
  fs::create_directories(folder);
  const fs::path feed = folder / "feed.xml";
  const fs::path repriced = folder / "repriced.xml";
  const Clock::time_point generating = Clock::now();
  const std::uint64_t bytes = kalvento::bench::write_feed(
      feed, {.products = size.products, .variants_per_product = kVariantsPerProduct});
  kalvento::bench::write_feed(repriced, {.products = size.products,
                                         .variants_per_product = kVariantsPerProduct,
                                         .reprice_every = kRepriceEvery});
  fmt::print("\n{} products x {} variants: {:.1f} MiB of feed, written in {:.1f} s\n",
             size.products, kVariantsPerProduct, mib(static_cast<double>(bytes)),
             std::chrono::duration<double>(Clock::now() - generating).count());

  const fs::path data_dir = folder / "data";
  fs::path db_path;
  {
    kalvento::bench::InProcessApp setup(data_dir);
    db_path = setup.state()->profile_scope().database_path;
    kalvento::bench::add_feed_source(setup, feed);
  }

  FeedImports imports(data_dir, db_path, size);
  fmt::print("{:<32} {:.1f} MiB\n", "program at start", imports.current_mib());
  imports.run("import 1, fresh");
  const auto [first_file, first_log] = imports.files();
  imports.run("import 2, same");
  fmt::print("{:<32} {}\n", "program peak over two imports",
             with_target(imports.peak_mib(), "MiB", "<", size.peak_target_mib));
  fmt::print("{:<32} {}\n", "program idle after them",
             with_target(imports.current_mib(), "MiB", "<", kTargetIdleMib));
  fmt::print("catalog: {} products, {} variants, {} images, {} brands, {} categories\n",
             count(db_path, "SELECT COUNT(*) FROM products"),
             count(db_path, "SELECT COUNT(*) FROM product_variants"),
             count(db_path, "SELECT COUNT(*) FROM product_images"),
             count(db_path, "SELECT COUNT(*) FROM local_brands"),
             count(db_path, "SELECT COUNT(*) FROM local_categories"));
  for (int run = 3; run <= kSameFeedImports; ++run) {
    imports.run(fmt::format("import {}, same", run));
  }
  const auto [fifth_file, fifth_log] = imports.files();
  fmt::print("{:<32} {:.1f} MiB (write-ahead log {:.1f} MiB)\n", "profile file after import 1",
             mib(first_file), mib(first_log));
  fmt::print("{:<32} {:.1f} MiB (write-ahead log {:.1f} MiB)\n", "profile file after import 5",
             mib(fifth_file), mib(fifth_log));
  fmt::print(
      "{:<32} {}\n", "growth from import 1 to 5",
      fmt::format("{:.2f}x (target <= {:.1f}x)", fifth_file / first_file, kTargetFileGrowth));

  fs::rename(repriced, feed);
  imports.run("import 6, repriced");
  fmt::print("change rows {} (expected {})\n",
             count(db_path, "SELECT COUNT(*) FROM product_changes"),
             size.products * kVariantsPerProduct / kRepriceEvery);
  fmt::print("{:<32} {}\n", "program peak over all imports",
             with_target(imports.peak_mib(), "MiB", "<", size.peak_target_mib));
  fmt::print("{:<32} {}\n", "program idle at the end",
             with_target(imports.current_mib(), "MiB", "<", kTargetIdleMib));
}

void run_many_variants(const fs::path& scratch) {
  fmt::print("\none product with many variants, imported again\n");
  double first_seconds = 0;
  for (const int variants : {5'000, 20'000, 40'000}) {
    const fs::path folder = scratch / fmt::format("variants-{}", variants);
    fs::create_directories(folder);
    kalvento::bench::write_feed(folder / "feed.xml",
                                {.products = 1, .variants_per_product = variants});
    kalvento::bench::InProcessApp app(folder / "data");
    kalvento::bench::add_feed_source(app, folder / "feed.xml");
    app.call("import_xml_source", {{"sourceId", 1}});
    const Clock::time_point started = Clock::now();
    app.call("import_xml_source", {{"sourceId", 1}});
    const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
    if (first_seconds == 0) first_seconds = seconds;
    fmt::print("{:>6} variants: {:.2f} s, {:.1f}x the 5,000 (linear: {}x)\n", variants, seconds,
               seconds / first_seconds, variants / 5'000);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view part = argc > 1 ? argv[1] : "";
  return kalvento::bench::run_in_scratch_dir("feed import", [&](const fs::path& scratch) {
    if (part != "variants") {
      run_size(scratch, {.products = 100'000, .peak_target_mib = 200, .seconds_target = 12});
      if (part == "1m") run_size(scratch, {.products = 1'000'000, .peak_target_mib = 300});
    }
    run_many_variants(scratch);
  });
}
