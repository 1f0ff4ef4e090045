// Times the import of a seller's published listings: the program in browser mode against the fake
// marketplace serving 25,000 approved listings (pages of 100 with next-page tokens; the plan reads
// the first 200 pages with 8 parallel tasks, the rest by token), the profile seeded with 12,500
// products whose barcodes are those of every second listing, and the import creating the others.
// Prints the total, fetch and processing times, the listings per second, the progress events the
// page received and the most of them in any one second, and the program's peak resident set.
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>
#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "lib/setup.h"
#include "support/scratch_dir.h"
#include "support/spawned_app.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kListings = 25'000;
constexpr const char* kEvent = "published-products-import-progress";

// The fake's barcode of listing k.
std::string listing_barcode(int k) { return "8691000" + std::to_string(100000 + k); }

// A feed source's products, one variant each, carrying the barcodes of the even listings.
void seed_products(const fs::path& data_dir) {
  const fs::path db_path = kalvento::setup_step(data_dir)->profile_scope().database_path;
  SQLite::Database db(db_path.string(), SQLite::OPEN_READWRITE);
  SQLite::Transaction transaction(db);
  const std::string t = "2024-01-01T00:00:00+00:00";
  db.exec(
      "INSERT INTO suppliers (id, name, created_at, updated_at) VALUES (1, 'Alfa Tedarik', 't', "
      "'t'); INSERT INTO xml_sources (id, supplier_id, name, source_type, created_at, updated_at) "
      "VALUES (1, 1, 'Alfa XML', 'url', 't', 't')");
  SQLite::Statement product(db, R"(
    INSERT INTO products (supplier_id, xml_source_id, external_product_code, name, created_at,
                          updated_at)
    VALUES (1, 1, ?1, ?2, ?3, ?3))");
  SQLite::Statement variant(db, R"(
    INSERT INTO product_variants (product_id, sku, barcode, stock_quantity, created_at, updated_at)
    VALUES (?1, ?2, ?3, 5, ?4, ?4))");
  for (int k = 0; k < kListings; k += 2) {
    product.reset();
    product.bind(1, fmt::format("ALFA-{}", k));
    product.bind(2, fmt::format("Alfa ürün {}", k));
    product.bind(3, t);
    product.exec();
    variant.reset();
    variant.bind(1, db.getLastInsertRowid());
    variant.bind(2, fmt::format("ALFA-SKU-{}", k));
    variant.bind(3, listing_barcode(k));
    variant.bind(4, t);
    variant.exec();
  }
  transaction.commit();
}

// The progress events the page's event stream delivers, with the time each arrived.
class EventCounter {
 public:
  EventCounter(int port, const std::string& token) : client_("127.0.0.1", port) {
    client_.set_read_timeout(std::chrono::minutes(5));
    reader_ = std::thread([this, token] {
      std::string pending;
      client_.Get("/events?token=" + token, [&](const char* data, std::size_t size) {
        pending.append(data, size);
        std::size_t end;
        while ((end = pending.find("\n\n")) != std::string::npos) {
          record(pending.substr(0, end));
          pending.erase(0, end + 2);
        }
        return true;
      });
    });
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, std::chrono::seconds(10), [&] { return connected_; });
  }

  ~EventCounter() {
    client_.stop();
    reader_.join();
  }

  // Waits for the event of the phase "done".
  void wait_done() {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, std::chrono::minutes(2), [&] { return done_; });
  }

  struct Arrival {
    Clock::time_point at;
    std::string phase;
  };
  std::vector<Arrival> arrivals() {
    std::lock_guard lock(mutex_);
    return arrivals_;
  }

 private:
  void record(const std::string& message) {
    std::lock_guard lock(mutex_);
    if (message.starts_with(": connected")) connected_ = true;
    const std::string prefix = fmt::format("event: {}\ndata: ", kEvent);
    if (message.starts_with(prefix)) {
      const auto payload = nlohmann::json::parse(message.substr(prefix.size()));
      arrivals_.push_back({Clock::now(), payload["phase"].get<std::string>()});
      if (arrivals_.back().phase == "done") done_ = true;
    }
    changed_.notify_all();
  }

  httplib::Client client_;
  std::thread reader_;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool connected_ = false;
  bool done_ = false;
  std::vector<Arrival> arrivals_;
};

// The most arrivals within one second of the stream, counted second by second from the first.
// (Arrivals are bunched a little on the way, so a window sliding over them can catch one more
// than were sent in any second.)
std::size_t busiest_second(const std::vector<EventCounter::Arrival>& arrivals) {
  std::map<long, std::size_t> per_second;
  for (const auto& arrival : arrivals) {
    const auto since = arrival.at - arrivals.front().at;
    ++per_second[std::chrono::duration_cast<std::chrono::seconds>(since).count()];
  }
  std::size_t most = 0;
  for (const auto& [second, count] : per_second) most = std::max(most, count);
  return most;
}

double seconds_between(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double>(to - from).count();
}

void bench(const fs::path& scratch) {
  seed_products(scratch / "data");
  const kalvento::bench::SpawnedProgram fake(
      KALVENTO_FAKE_MARKETPLACE, {"--listings", std::to_string(kListings)},
      std::regex(R"(Fake marketplace: (http://127\.0\.0\.1:\d+))"));
  const kalvento::bench::SpawnedApp app(scratch / "data");
  httplib::Client client("127.0.0.1", app.port());
  client.set_read_timeout(std::chrono::minutes(5));

  const nlohmann::json settings = {
      {"base_url", fake.address()[1].str()}, {"supplier_id", "55"}, {"auth_type", "none"}};
  const nlohmann::json account = {{"request",
                                   {{"marketplace_id", 1},
                                    {"name", "Trendyol"},
                                    {"settings", settings.dump()},
                                    {"is_active", true}}}};
  const auto saved =
      nlohmann::json::parse(app.invoke(client, "save_marketplace_account", account.dump()));
  const auto account_id = saved.at("ok").at(0).at("id").get<std::int64_t>();

  EventCounter events(app.port(), app.token());
  const nlohmann::json request = {
      {"request", {{"account_id", account_id}, {"create_missing", true}}}};
  const Clock::time_point started = Clock::now();
  const auto answer = nlohmann::json::parse(
      app.invoke(client, "import_trendyol_published_products", request.dump()));
  const Clock::time_point finished = Clock::now();
  if (!answer.contains("ok")) throw std::runtime_error(answer.dump());
  events.wait_done();

  const auto arrivals = events.arrivals();
  const auto first_of = [&](const std::string& phase) {
    const auto found = std::find_if(arrivals.begin(), arrivals.end(),
                                    [&](const auto& arrival) { return arrival.phase == phase; });
    if (found == arrivals.end()) throw std::runtime_error("no " + phase + " event");
    return found->at;
  };
  const std::size_t phase_changes = 4;  // counts, fetch, process, done
  const nlohmann::json& result = answer["ok"];
  const double total = seconds_between(started, finished);
  const double fetch = seconds_between(first_of("fetch"), first_of("process"));
  const double processing = seconds_between(first_of("process"), first_of("done"));

  fmt::print("{} listings: {} matched, {} created ({} new products), {} ignored\n",
             result["fetched_products"].get<int>(), result["auto_matched_variants"].get<int>(),
             result["created_variants"].get<int>(), result["created_products"].get<int>(),
             result["ignored_products"].get<int>());
  fmt::print("{:<36} {:8.2f} s   (target <= 15 s)\n", "import_trendyol_published_products", total);
  fmt::print("{:<36} {:8.2f} s\n", "  fetch (counts to first process)", fetch);
  fmt::print("{:<36} {:8.2f} s\n", "  processing", processing);
  fmt::print("{:<36} {:8.0f}\n", "listings per second",
             result["fetched_products"].get<double>() / total);
  fmt::print("{:<36} {:8}     ({} phase changes)\n", "progress events received", arrivals.size(),
             phase_changes);
  std::vector<EventCounter::Arrival> processing_events;
  std::copy_if(arrivals.begin(), arrivals.end(), std::back_inserter(processing_events),
               [](const auto& arrival) { return arrival.phase == "process"; });
  fmt::print("{:<36} {:8}     (target <= 10 + phase changes)\n", "most events in one second",
             busiest_second(arrivals));
  fmt::print("{:<36} {:8}     (target <= 10)\n", "  of them while processing",
             busiest_second(processing_events));
  fmt::print("{:<36} {:8.1f} MB\n", "program peak RSS",
             static_cast<double>(app.peak_rss_kib()) / 1024.0);
}

}  // namespace

int main() { return kalvento::bench::run_in_scratch_dir("listing import", bench); }
