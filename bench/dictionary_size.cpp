// Times what a feed's new brands cost against a local dictionary that grows: a feed of 1,000
// products with 100 brands of its own, checked with the catalog match analysis (as the feed
// sources screen does before every import), imported and imported again, with 0, 20,000 and
// 200,000 local brands beside it; then with 200,000 brands as a Trendyol brand pull leaves them
// (the cached Trendyol brands and the local brands made from them), where the cached ones are the
// candidates. Prints each time against its target (at most three times the time with no local
// brand; the check and the second import are the median of three calls in a row), the brands
// made, and a digest of the answers (the analysis and the brand each product got), which must not
// change when only the way of computing them does. Every command is called through the program in
// browser mode, as the screens call it.
//
// `dictionary_size quick` stops after 20,000 brands.
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>
#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <string>

#include "core/catalog/dictionary_text.h"
#include "core/shared/hashing.h"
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

constexpr int kProducts = 1'000;
constexpr int kFeedBrands = 100;
constexpr double kTargetFactor = 3;

// Syllables of made-up brand words: 40 × 40 × 40 words, with a few common words among them.
constexpr std::array kSyllables = {"ka", "lo", "mi", "ne", "ra", "su", "te", "vo", "ye", "zi",
                                   "ba", "ce", "dü", "fa", "gö", "ha", "ıl", "ja", "ku", "le",
                                   "ma", "no", "öz", "pa", "ri", "sa", "şe", "to", "ul", "ve",
                                   "ar", "be", "ço", "de", "el", "fi", "ga", "hu", "in", "ke"};
constexpr std::array kCommonWords = {"Moda", "Tekstil", "Home", "Kids", "Store", "Giyim"};

// Unique names: a made-up word alone, with a common word, with a second made-up word, or with a
// number, 64,000 of each.
std::string brand_name(int i) {
  auto word = [](int n) {
    std::string text;
    for (int k = 0; k < 3; ++k) {
      text += kSyllables[static_cast<std::size_t>(n) % kSyllables.size()];
      n /= static_cast<int>(kSyllables.size());
    }
    text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    return text;
  };
  const int first = i % 64'000;
  switch (i / 64'000) {
    case 0:
      return word(first);
    case 1:
      return word(first) + " " + kCommonWords[static_cast<std::size_t>(i) % kCommonWords.size()];
    case 2:
      return word(first) + " " + word((first * 7919 + 7) % 64'000);
    default:
      return fmt::format("{} {}", word(first), i / 64'000);
  }
}

enum class Dictionary { Local, PulledFromTrendyol };

// `brands` local brands; pulled from Trendyol, each also a cached Trendyol brand, each under the
// key its writer gives it.
void add_brands(const fs::path& db_path, int brands, Dictionary kind) {
  SQLite::Database db(db_path.string(), SQLite::OPEN_READWRITE);
  SQLite::Transaction transaction(db);
  SQLite::Statement local(db, R"sql(
INSERT OR IGNORE INTO local_brands (name, normalized_name, created_at, updated_at)
VALUES (?1, ?2, 't', 't'))sql");
  SQLite::Statement cached(db, R"sql(
INSERT INTO marketplace_brands (marketplace_id, marketplace_brand_id, name, normalized_name)
SELECT id, ?1, ?2, ?3 FROM marketplaces WHERE code = 'trendyol')sql");
  for (int i = 0; i < brands; ++i) {
    const std::string name = brand_name(i);
    local.reset();
    local.bind(1, name);
    local.bind(2, kalvento::core::catalog::dictionary_key(name));
    local.exec();
    if (kind == Dictionary::PulledFromTrendyol) {
      cached.reset();
      cached.bind(1, std::to_string(i + 1));
      cached.bind(2, name);
      cached.bind(3, kalvento::core::catalog::catalog_match_key(name));
      cached.exec();
    }
  }
  transaction.commit();
}

// The brand each product got, in product order.
std::string product_brands(const fs::path& db_path) {
  SQLite::Database db(db_path.string(), SQLite::OPEN_READONLY);
  SQLite::Statement query(db, R"sql(
SELECT p.external_product_code, p.local_brand_id, p.brand FROM products p ORDER BY p.id)sql");
  std::string text;
  while (query.executeStep()) {
    text += fmt::format("{}|{}|{}\n", query.getColumn(0).getString(),
                        query.getColumn(1).getString(), query.getColumn(2).getString());
  }
  return text;
}

struct Figures {
  double check = 0;
  double import = 0;
  double reimport = 0;
};

Figures run_case(const fs::path& scratch, const fs::path& feed, int brands, Dictionary kind,
                 const Figures* empty) {
  const fs::path data_dir = scratch / fmt::format("data-{}-{}", brands, static_cast<int>(kind));
  fs::path db_path;
  {
    kalvento::bench::InProcessApp setup(data_dir);
    db_path = setup.state()->profile_scope().database_path;
    add_brands(db_path, brands, kind);
    kalvento::bench::add_feed_source(setup, feed);
  }
  const kalvento::bench::SpawnedApp app(data_dir);
  httplib::Client client = kalvento::bench::command_client(app);
  auto call = [&](const char* command, const nlohmann::json& arguments) {
    return kalvento::bench::timed_call(app, client, {.command = command, .arguments = arguments});
  };

  // The median of three calls in a row, in seconds, for the figures that a call leaves as they
  // were: a single call of well under a second says more of the machine than of the program.
  auto median_of_three = [&](const char* command, const nlohmann::json& arguments) {
    std::array<kalvento::bench::TimedAnswer, 3> answers;
    for (kalvento::bench::TimedAnswer& answer : answers) answer = call(command, arguments);
    std::sort(answers.begin(), answers.end(),
              [](const auto& a, const auto& b) { return a.ms < b.ms; });
    return answers[1];
  };

  Figures figures;
  const kalvento::bench::TimedAnswer analysis =
      median_of_three("analyze_xml_catalog_matches", {{"request", {{"xml_source_id", 1}}}});
  figures.check = analysis.ms / 1000;
  figures.import = call("import_xml_source", {{"sourceId", 1}}).ms / 1000;
  const std::string linked = product_brands(db_path);
  figures.reimport = median_of_three("import_xml_source", {{"sourceId", 1}}).ms / 1000;

  const char* label = kind == Dictionary::Local ? "local brands" : "brands pulled from Trendyol";
  auto target = [&](double empty_seconds) {
    return empty ? fmt::format("(target <= {:.2f} s)", empty_seconds * kTargetFactor)
                 : std::string("(the floor)");
  };
  fmt::print("{:>7} {}: {} local brands after the imports\n", brands, label,
             count(db_path, "SELECT COUNT(*) FROM local_brands"));
  fmt::print("  {:<30} {:8.3f} s  {}\n", "analyze_xml_catalog_matches ×3", figures.check,
             target(empty ? empty->check : 0));
  fmt::print("  {:<30} {:8.3f} s  {}\n", "import_xml_source", figures.import,
             target(empty ? empty->import : 0));
  fmt::print("  {:<30} {:8.3f} s  {}\n", "import_xml_source again ×3", figures.reimport,
             target(empty ? empty->reimport : 0));
  fmt::print("  answers: analysis {}, product brands {}\n",
             kalvento::core::shared::sha256_hex(analysis.value.dump()).substr(0, 16),
             kalvento::core::shared::sha256_hex(linked).substr(0, 16));
  return figures;
}

}  // namespace

int main(int argc, char** argv) {
  const bool quick = argc > 1 && std::strcmp(argv[1], "quick") == 0;
  return kalvento::bench::run_in_scratch_dir("dictionary size", [&](const fs::path& scratch) {
    const fs::path feed = scratch / "feed.xml";
    kalvento::bench::write_feed(
        feed, {.products = kProducts, .variants_per_product = 3, .own_brands = kFeedBrands});
    fmt::print("a feed of {} products with {} brands of its own\n", kProducts, kFeedBrands);
    const Figures empty = run_case(scratch, feed, 0, Dictionary::Local, nullptr);
    run_case(scratch, feed, 20'000, Dictionary::Local, &empty);
    if (quick) return;
    run_case(scratch, feed, 200'000, Dictionary::Local, &empty);
    run_case(scratch, feed, 200'000, Dictionary::PulledFromTrendyol, &empty);
  });
}
