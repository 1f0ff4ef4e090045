// Times the lists that screens load from a grown profile, through the program in browser mode:
// 1,000,000 products with a variant each over 10 feed sources with 30 import runs each, beside
// them a source of 10 and one of 1,000 products, 100,000 price and stock changes on three of the
// sources, 500,000 orders of two lines with 300,000 invoices, 100,000 jobs and 300,000
// publication records on Trendyol. Each list is called as its screen calls it, plus filters that
// match nothing, with its cold first call and against the targets; the feed health report of a
// small source costs what the source costs, whatever else the catalog holds. The price and stock
// report's list is timed under each of its filters as the screen asks for it, and the loads the
// front-end issues when its window opens are timed together, side by side as it issues them.
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Transaction.h>
#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "lib/setup.h"
#include "support/command_timing.h"
#include "support/scratch_dir.h"
#include "support/spawned_app.h"
#include "support/startup_loads.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using kalvento::bench::CommandCase;

// The counts here and in the next three constants only feed the line that bench prints. kGenerate
// carries its own literals, so a change of size must be made in both places. Main products take
// ids 1 to 1,000,000 and the two small sources continue at 1,000,001, so a larger main set must
// also move that offset.
constexpr int kProducts = 1'000'000;
constexpr int kOrders = 500'000;
// Job times use integer division, i / 4 * 60 seconds, so jobs 4 to 7 share one timestamp and
// ordering by time alone leaves ties. Every 1000th job is a pending import, 100 in all.
constexpr int kJobs = 100'000;
// Record i belongs to product i * 3, so the last one points at product 900,000 and all stay within
// the generated products. Every 10th has no status, and that case is tested first: record 70 gets
// NULL although 7 divides it too.
constexpr int kSyncs = 300'000;
// An odd number gives the sorted runs a true middle one. With an even number, time_startup would
// take the slower of the two middle runs.
constexpr int kStartupRuns = 7;
// Compared with the median run only; the first and the fastest are printed beside it without a
// verdict.
constexpr double kStartupTargetMs = 1000;

// Rows are made by SQL over a counter; the time of row i is i minutes after 2024-01-01, so
// newer rows have higher ids, as they do when the program writes them. Every 11th brand and
// category text carries blanks around it and every 50th product has none, as feeds leave them.
constexpr const char* kGenerate = R"sql(
CREATE TEMP TABLE n (i INTEGER PRIMARY KEY);
WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < 1000000)
INSERT INTO n SELECT i FROM c;

INSERT INTO suppliers (id, name, created_at, updated_at) VALUES
  (1, 'Alfa Tedarik', 't', 't'), (2, 'Beta Supply', 't', 't');
INSERT INTO xml_sources (id, supplier_id, name, source_type, source_url, created_at, updated_at)
  SELECT i, 1 + i % 2, 'Kaynak ' || i, 'url', 'https://feed.example/' || i || '.xml',
         printf('2024-01-01T00:00:%02d+00:00', i), printf('2024-01-01T00:00:%02d+00:00', i)
  FROM n WHERE i <= 12;
INSERT INTO import_batches (xml_source_id, status, total_items, imported_items, failed_items,
                            created_items, updated_items, skipped_items, started_at, finished_at,
                            created_at)
  SELECT 1 + i % 10, CASE WHEN i % 9 = 0 THEN 'failed' ELSE 'completed' END, 100000, 99990, 10,
         i, 99990 - i, 0, strftime('%Y-%m-%dT%H:%M:%S+00:00', 1704067200 + i * 3600, 'unixepoch'),
         strftime('%Y-%m-%dT%H:%M:%S+00:00', 1704067200 + i * 3600 + 600, 'unixepoch'), 't'
  FROM n WHERE i <= 300;

INSERT INTO products (id, supplier_id, xml_source_id, external_product_code, name, brand,
                      category_path, local_brand_id, local_category_id, status, created_at,
                      updated_at)
  SELECT i, 1 + (1 + i % 10) % 2, 1 + i % 10, printf('PRD-%07d', i), 'Ürün ' || i || ' Tişört',
         CASE WHEN i % 50 = 0 THEN NULL
              WHEN i % 11 = 0 THEN ' Marka ' || (i % 3000) || ' '
              ELSE 'Marka ' || (i % 3000) END,
         CASE WHEN i % 50 = 0 THEN NULL
              WHEN i % 11 = 0 THEN ' Giyim > Alt ' || (i % 4000) || ' '
              ELSE 'Giyim > Alt ' || (i % 4000) END,
         CASE WHEN i % 3 = 0 THEN NULL ELSE 1 + i % 3000 END,
         CASE WHEN i % 4 = 0 THEN NULL ELSE 1 + i % 4000 END,
         CASE WHEN i % 10 = 0 THEN 'passive' ELSE 'active' END, 't',
         strftime('%Y-%m-%dT%H:%M:%S+00:00', 1704067200 + i * 60, 'unixepoch')
  FROM n WHERE i <= 1000000;
INSERT INTO products (id, supplier_id, xml_source_id, external_product_code, name, brand,
                      category_path, local_brand_id, local_category_id, status, created_at,
                      updated_at)
  SELECT 1000000 + i, 1, CASE WHEN i <= 10 THEN 11 ELSE 12 END, printf('SRC-%05d', i),
         'Küçük kaynak ürünü ' || i, 'Marka ' || (i % 30), 'Giyim > Alt ' || (i % 40),
         CASE WHEN i % 3 = 0 THEN NULL ELSE 1 + i % 3000 END,
         CASE WHEN i % 4 = 0 THEN NULL ELSE 1 + i % 4000 END, 'active', 't',
         strftime('%Y-%m-%dT%H:%M:%S+00:00', 1704067200 + i * 60, 'unixepoch')
  FROM n WHERE i <= 1010;
INSERT INTO product_variants (product_id, sku, barcode, sale_price, stock_quantity, created_at,
                              updated_at)
  SELECT id, 'SKU-' || id, CASE WHEN id % 20 = 0 THEN NULL ELSE printf('869%09d', id) END,
         CASE WHEN id % 40 = 0 THEN 0 ELSE 99.9 END, id % 50 - 1, 't', 't'
  FROM products;
INSERT INTO product_changes (product_id, change_type, status, detected_at)
  SELECT i, CASE (i / 30) % 3 WHEN 0 THEN 'price' WHEN 1 THEN 'stock' ELSE 'price_stock' END,
         CASE (i / 30) % 7 WHEN 0 THEN 'queued' WHEN 1 THEN 'failed' WHEN 2 THEN 'pending'
                           ELSE 'completed' END,
         strftime('%Y-%m-%dT%H:%M:%S+00:00', 1704067200 + i * 60, 'unixepoch')
  FROM n WHERE i % 30 < 3;

INSERT INTO product_marketplace_syncs (product_id, marketplace_id, marketplace_code,
                                       last_publish_status, last_publish_message,
                                       last_published_at, created_at, updated_at)
  SELECT i * 3, 1, 'trendyol',
         CASE WHEN i % 10 = 0 THEN NULL WHEN i % 7 = 0 THEN 'failed' ELSE 'success' END,
         'Gönderim sonucu ' || i, 't', 't',
         strftime('%Y-%m-%dT%H:%M:%S+00:00', 1704067200 + i * 30, 'unixepoch')
  FROM n WHERE i <= 300000;

INSERT INTO jobs (job_type, status, priority, payload, related_entity_type, related_entity_id,
                  attempt_count, created_at, updated_at)
  SELECT CASE WHEN i % 1000 = 0 THEN 'import_xml' ELSE 'sync_price_stock' END,
         CASE WHEN i % 1000 = 0 THEN 'pending' WHEN i % 13 = 0 THEN 'failed' ELSE 'success' END,
         CASE WHEN i % 1000 = 0 THEN 60 ELSE 70 END,
         CASE WHEN i % 1000 = 0 THEN '{"source_id":' || (1 + i % 10) || '}'
              ELSE '{"product_id":' || i || ',"marketplace_id":1,"force_stock_zero":false,' ||
                   '"scope":"price_stock"}' END,
         CASE WHEN i % 1000 = 0 THEN 'xml_source' ELSE 'product' END,
         CASE WHEN i % 1000 = 0 THEN 1 + i % 10 ELSE i END, 1,
         strftime('%Y-%m-%dT%H:%M:%S+00:00', 1704067200 + i / 4 * 60, 'unixepoch'),
         strftime('%Y-%m-%dT%H:%M:%S+00:00', 1704067200 + i / 4 * 60, 'unixepoch')
  FROM n WHERE i <= 100000;

INSERT INTO marketplace_orders (id, marketplace_id, marketplace_code, marketplace_order_id,
                                order_number, status, buyer_name, currency, gross_total,
                                invoice_status, ordered_at, created_at, updated_at)
  SELECT i, 1, 'trendyol', 'TY-' || i, printf('%09d', i), 'Delivered', 'Ayşe Yılmaz', 'TRY',
         149.9, CASE WHEN i % 5 < 2 THEN 'pending' WHEN i % 5 = 2 THEN 'draft_created'
                     ELSE 'submitted' END,
         CASE WHEN i % 97 = 0 THEN NULL
              ELSE strftime('%Y-%m-%dT%H:%M:%S+00:00', 1704067200 + i * 60, 'unixepoch') END,
         't', strftime('%Y-%m-%dT%H:%M:%S+00:00', 1704067200 + i * 60 + 30, 'unixepoch')
  FROM n WHERE i <= 500000;
INSERT INTO marketplace_order_items (order_id, marketplace_line_id, sku, product_name, quantity,
                                     unit_price, line_total, created_at)
  SELECT 1 + (i - 1) / 2, 'L-' || i, 'SKU-' || i, 'Ürün ' || i, 1, 74.95, 74.95, 't'
  FROM n WHERE i <= 1000000;
INSERT INTO invoices (order_id, provider_code, invoice_number, status, document_url,
                      marketplace_submission_status, issued_at, created_at, updated_at)
  SELECT i, 'mock', CASE WHEN i % 5 = 2 THEN NULL ELSE 'KLV' || i END,
         CASE WHEN i % 5 = 2 THEN 'draft' ELSE 'issued' END,
         CASE WHEN i % 5 = 2 THEN NULL ELSE 'https://fatura.example/' || i END,
         CASE WHEN i % 5 = 2 THEN NULL WHEN i % 5 = 3 THEN 'failed' ELSE 'submitted' END,
         CASE WHEN i % 5 = 2 THEN NULL
              ELSE strftime('%Y-%m-%dT%H:%M:%S+00:00', 1704067200 + i * 60 + 60, 'unixepoch') END,
         't', strftime('%Y-%m-%dT%H:%M:%S+00:00', 1704067200 + i * 60 + 60, 'unixepoch')
  FROM n WHERE i <= 500000 AND i % 5 >= 2;
DROP TABLE n;
)sql";

// Fills a profile whose tables already exist. The rows carry fixed ids, so this expects a fresh
// profile; a second pass over the same one would collide on the primary keys.
void generate(const fs::path& db_path) {
  // Without OPEN_CREATE a wrong path throws here, instead of leaving a new empty database for the
  // script to fail on.
  SQLite::Database db(db_path.string(), SQLite::OPEN_READWRITE);
  // One transaction spans the whole script, so the statements share a single commit, and an
  // exception on the way rolls everything back when this object is destroyed.
  SQLite::Transaction transaction(db);
  db.exec(kGenerate);
  transaction.commit();
  // Has to follow the commit, because SQLite can't checkpoint inside an open write transaction. It
  // moves the logged pages into the database file and empties the log, so the timed program
  // doesn't start with the whole generated profile in its write-ahead log.
  db.exec("PRAGMA wal_checkpoint(TRUNCATE)");
}

// The start-up loads once to warm the program up, then several times; prints the median and the
// minimum wall time against the target, with the slowest call of the median run.
void time_startup(const kalvento::bench::SpawnedApp& app) {
  using kalvento::bench::LoadTiming;
  // The same steps serve the warm-up and each timed run, so the figures compare like with like.
  const std::vector<kalvento::bench::LoadStep> loads = kalvento::bench::startup_loads(1);
  // Kept out of runs, so that the warm-up is printed on its own and can't shift the median or the
  // minimum.
  const LoadTiming first = kalvento::bench::time_loads(app, loads);
  std::vector<LoadTiming> runs;
  for (int run = 0; run < kStartupRuns; ++run) {
    // Runs follow one another; only the calls within a run go side by side.
    runs.push_back(kalvento::bench::time_loads(app, loads));
  }
  // Sorting whole timings rather than bare milliseconds keeps each run's slowest call attached to
  // it. Afterwards the front is the minimum and the middle element the median.
  std::sort(runs.begin(), runs.end(),
            [](const LoadTiming& a, const LoadTiming& b) { return a.ms < b.ms; });
  // With seven runs this is index 3, the fourth fastest. It refers into the vector, so runs must
  // not be changed before the print below.
  const LoadTiming& median = runs[runs.size() / 2];
  // A median of exactly 1000 ms still counts as met.
  fmt::print(
      "start-up loads, {} calls side by side (wall time)   first {:7.1f} ms   median {:7.1f} ms   "
      "min {:7.1f} ms   target {:5.0f} ms {}\n  slowest call of the median run: {} {:.1f} ms\n",
      kalvento::bench::call_count(loads), first.ms, median.ms, runs.front().ms, kStartupTargetMs,
      median.ms <= kStartupTargetMs ? "met" : "MISSED", median.slowest_label, median.slowest_ms);
  // Output sent to a pipe or file is buffered in full, so the flush makes the result appear at
  // once.
  std::fflush(stdout);
}

// The order matters: set up the profile, fill it, start the program on it, then time. The filling
// uses its own database connection, which is closed before the program starts.
void bench(const fs::path& scratch) {
  const fs::path data_dir = scratch / "data";
  // Setup comes first because the script only inserts and needs the program's tables. Just the
  // database path is kept from it.
  const fs::path db_path = kalvento::setup_step(data_dir)->profile_scope().database_path;
  const Clock::time_point started = Clock::now();
  generate(db_path);
  fmt::print(
      "{} products (and 1,010 in two small sources), {} orders, {} jobs, {} publication records "
      "generated in {:.1f} s\n",
      kProducts, kOrders, kJobs, kSyncs,
      std::chrono::duration<double>(Clock::now() - started).count());

  // The generated records all belong to marketplace 1 and have the status success, failed or none.
  // That is why "pending" and marketplace 2 both match nothing, each through a different filter.
  const auto publish_log = [](const std::string& label, const nlohmann::json& request) {
    // The fields are filled by position: label, command, arguments, target in milliseconds. Label
    // and command are both text, so swapping them would still compile.
    return CommandCase{label, "list_marketplace_publish_syncs", {{"request", request}}, 60};
  };
  // The target is optional because the 100,000-product source is timed without one. Sources 1 to
  // 10 hold 100,000 products each, source 11 holds 10 and source 12 holds 1,000.
  const auto health_report = [](const std::string& label, int source,
                                std::optional<double> target_ms) {
    return CommandCase{label,
                       "get_xml_source_health_report",
                       {{"request", {{"xml_source_id", source}}}},
                       target_ms};
  };
  // Passes the request on as given, so a key the caller leaves out stays out.
  const auto change_list = [](const std::string& label, const nlohmann::json& request) {
    return CommandCase{label, "list_xml_price_stock_changes", {{"request", request}}, 150};
  };
  // Always sends all four keys, as opposed to the two plain list_xml_price_stock_changes cases
  // below. The source is JSON so that one parameter takes either a number or nullptr, which is
  // sent as null for no particular source.
  const auto report_view = [&](const std::string& label, const nlohmann::json& source,
                               const std::string& status, const std::string& type) {
    return change_list(
        "price/stock report, " + label,
        {{"xml_source_id", source}, {"status", status}, {"change_type", type}, {"limit", 300}});
  };
  // Changes exist only where i % 30 is 0, 1 or 2, which puts them on sources 1, 2 and 3; source 11
  // therefore has none. Type follows (i / 30) % 3 and status (i / 30) % 7, so every pairing
  // occurs. Product 270 gives 9, hence price and pending, and is found by "pending, price".
  const CommandCase cases[] = {
      {"orders_invoices_overview, 500k orders", "orders_invoices_overview", {}, 50},
      {"list_jobs, 100k jobs", "list_jobs", {}, 50},
      publish_log("publish log, all, limit 500",
                  {{"marketplace_id", 1}, {"status", "all"}, {"limit", 500}}),
      publish_log("publish log, \"failed\", limit 500",
                  {{"marketplace_id", 1}, {"status", "failed"}, {"limit", 500}}),
      publish_log("publish log, \"pending\" (matches none), limit 500",
                  {{"marketplace_id", 1}, {"status", "pending"}, {"limit", 500}}),
      publish_log("publish log, Pazarama (no records), limit 500",
                  {{"marketplace_id", 2}, {"status", "all"}, {"limit", 500}}),
      {"list_xml_sources, 1M products", "list_xml_sources", {}, 100},
      {"list_source_brands, 1M products", "list_source_brands", {}, 300},
      {"list_source_categories, 1M products", "list_source_categories", {}, 300},
      health_report("health report, a 10-product source", 11, 10),
      health_report("health report, a 1,000-product source", 12, 100),
      health_report("health report, a 100,000-product source", 1, std::nullopt),
      {"list_xml_price_stock_changes, pending",
       "list_xml_price_stock_changes",
       {{"request", nlohmann::json::object()}},
       150},
      {"list_xml_price_stock_changes, all",
       "list_xml_price_stock_changes",
       {{"request", {{"status", "all"}}}},
       150},
      report_view("pending", nullptr, "pending", "all"),
      report_view("queued", nullptr, "queued", "all"),
      report_view("completed", nullptr, "completed", "all"),
      report_view("failed", nullptr, "failed", "all"),
      report_view("all", nullptr, "all", "all"),
      report_view("all, price", nullptr, "all", "price"),
      report_view("all, stock", nullptr, "all", "stock"),
      report_view("all, price + stock", nullptr, "all", "price_stock"),
      report_view("pending, price", nullptr, "pending", "price"),
      report_view("a 100k-product source, all", 1, "all", "all"),
      report_view("a 100k-product source, pending", 1, "pending", "all"),
      report_view("a source without changes, all", 11, "all", "all"),
  };
  // Started only now, so the program never runs while the rows are being written. All cases and
  // the start-up loads share this one process.
  const kalvento::bench::SpawnedApp app(data_dir);
  httplib::Client client = kalvento::bench::command_client(app);
  for (const CommandCase& c : cases) kalvento::bench::time_command(app, client, db_path, c);
  // Runs last, so its "first" figure comes from a process that has already answered every case
  // above, not from one just started.
  time_startup(app);
}

}  // namespace

// Hands bench the scratch folder it works in; the result of the wrapper becomes the exit code.
int main() { return kalvento::bench::run_in_scratch_dir("grown profile", bench); }
