// Times the feed analysis of a 100,000-product feed with three nested variants each (about
// 100 MB) through analyze_xml_source, in-process on a temporary profile; then walks the whole
// feed with the record extractor for its throughput and its memory.
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <fcntl.h>
#include <fmt/format.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/import/record_extractor.h"
#include "lib/dispatcher.h"
#include "lib/setup.h"
#include "platform/event_sink.h"
#include "platform/keyring.h"
#include "support/feed_generator.h"
#include "support/scratch_dir.h"
#include "support/spawned_app.h"

namespace {

namespace fs = std::filesystem;
namespace import = kalvento::core::import;
using Clock = std::chrono::steady_clock;

constexpr int kProducts = 100'000;
constexpr int kVariantsPerProduct = 3;
constexpr int kRuns = 5;

class NullEvents : public kalvento::platform::EventSink {
 public:
  void emit(const std::string&, const nlohmann::ordered_json&) override {}
};

// The analysis keeps no secret: a keyring that is never reached.
class NoKeyring : public kalvento::platform::Keyring {
 public:
  std::string get_password(const kalvento::platform::KeyringItem&) override { throw unused(); }
  void set_password(const kalvento::platform::KeyringItem&, std::string_view) override {
    throw unused();
  }
  void delete_password(const kalvento::platform::KeyringItem&) override { throw unused(); }

 private:
  static kalvento::platform::KeyringError unused() {
    return kalvento::platform::KeyringError::no_storage_access("not used by the benchmark");
  }
};

double elapsed_ms(Clock::time_point started) {
  return std::chrono::duration<double, std::milli>(Clock::now() - started).count();
}

// The process's peak resident memory so far, in MiB.
double peak_rss_mib() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.starts_with("VmHWM:")) return std::stod(line.substr(6)) / 1024;
  }
  return 0;
}

double current_rss_mib() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.starts_with("VmRSS:")) return std::stod(line.substr(6)) / 1024;
  }
  return 0;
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

void run_bench(const fs::path& scratch) {
  const fs::path feed = scratch / "feed.xml";
  const Clock::time_point generating = Clock::now();
  const std::uint64_t bytes = kalvento::bench::write_feed(
      feed, {.products = kProducts, .variants_per_product = kVariantsPerProduct});
  const double megabytes = static_cast<double>(bytes) / (1024 * 1024);
  fmt::print("generated {} products x {} variants: {:.1f} MiB in {:.1f} s\n\n", kProducts,
             kVariantsPerProduct, megabytes, elapsed_ms(generating) / 1000);

  // The extractor first, while the process's peak memory is still that of its start.
  const double rss_at_start = current_rss_mib();
  const double peak_at_start = peak_rss_mib();
  const Clock::time_point extracting = Clock::now();
  const std::size_t records = extract_all(feed);
  const double extract_ms = elapsed_ms(extracting);
  fmt::print("record extractor, whole feed: {} records in {:.0f} ms = {:.0f} MiB/s\n", records,
             extract_ms, megabytes / (extract_ms / 1000));
  fmt::print(
      "peak RSS during extraction: {:.1f} MiB above the start ({:.1f} MiB at start)"
      "   target < 50 MiB\n\n",
      peak_rss_mib() - std::max(rss_at_start, peak_at_start), rss_at_start);

  NullEvents events;
  NoKeyring keyring;
  const auto state = kalvento::setup_step(scratch / "data");
  kalvento::Dispatcher dispatcher(state, events, keyring, [] {});
  {
    SQLite::Database db(state->profile_scope().database_path.string(), SQLite::OPEN_READWRITE);
    db.exec("INSERT INTO suppliers (id, name, created_at, updated_at) VALUES (1, 'T', 't', 't')");
    SQLite::Statement source(db, R"(
      INSERT INTO xml_sources (id, supplier_id, name, source_type, file_path, created_at,
                               updated_at)
      VALUES (1, 1, 'Büyük besleme', 'file', ?1, 't', 't'))");
    source.bind(1, feed.string());
    source.exec();
  }
  std::vector<double> times;
  std::string suggested;
  for (int run = 0; run < kRuns; ++run) {
    const Clock::time_point started = Clock::now();
    const auto reply = dispatcher.call("analyze_xml_source", {{"sourceId", 1}});
    times.push_back(elapsed_ms(started));
    if (!reply.ok) throw std::runtime_error(reply.error);
    suggested = fmt::format("{} ({}, {})", reply.value["suggested_product_node_path"].dump(),
                            reply.value["suggested_variant_mode"].dump(),
                            reply.value["sample_bytes"].dump());
  }
  fmt::print(
      "analyze_xml_source: median {:.0f} ms   min {:.0f} ms   max {:.0f} ms"
      "   target <= 1500 ms\n",
      kalvento::bench::percentile(times, 0.5), kalvento::bench::percentile(times, 0.0),
      kalvento::bench::percentile(times, 1.0));
  fmt::print("suggested {}; peak RSS now {:.1f} MiB (the analysis holds its sample)\n", suggested,
             peak_rss_mib());
}

}  // namespace

int main() { return kalvento::bench::run_in_scratch_dir("feed analysis", run_bench); }
