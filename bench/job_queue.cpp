// Times the job queue: 10,000 queued price and stock jobs of one product each, for a generic shop
// account that is live against the fake marketplace (which answers at once, without a batch id)
// and whose credentials are an item of the desktop keyring, drained until no job is due three
// times, each on data of its own: by runner steps in this process (25 to a run, as run_due_jobs
// runs them), and by run_due_jobs with its largest limit of 25 through the command dispatcher in
// this process and through the program in browser mode. The keyring is a Secret Service of the
// bench's own, in a private D-Bus session. Prints the rate at which the fake answers price and
// stock requests sent to it alone, then for each way the jobs per second against the target and
// beside that rate, the processor time and page faults per job of the process that ran them, the
// figures of one runner step (the time between the ends of two runs in a row), and the query plan
// of the runner's pick, which must read the jobs through the workload index in its own order
// rather than sort them.
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>
#include <fmt/format.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <regex>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "core/jobs/job_reads.h"
#include "core/jobs/job_runner.h"
#include "core/security/credential_store.h"
#include "core/security/read_once_keyring.h"
#include "core/shared/timestamps.h"
#include "lib/setup.h"
#include "platform/secret_service_keyring.h"
#include "support/command_timing.h"
#include "support/in_process_app.h"
#include "support/keyring_session.h"
#include "support/scratch_dir.h"
#include "support/spawned_app.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kJobs = 10'000;
constexpr int kFakeRequests = 2'000;
constexpr int kRunLimit = 25;
constexpr std::int64_t kGenericShop = 3;
constexpr const char* kPickIndex = "idx_jobs_status_priority_created";

// The credentials of the shop's account, an item of the keyring for as long as this object lives.
class KeyringCredentials {
 public:
  KeyringCredentials(kalvento::platform::Keyring& keyring, const std::string& profile_code)
      : keyring_(keyring),
        item_(kalvento::core::security::kAppSecretsService,
              kalvento::core::security::new_marketplace_account_name(profile_code)) {
    keyring_.set_password(item_, R"({"api_key":"alfa","api_secret":"gizli"})");
  }
  ~KeyringCredentials() { keyring_.delete_password(item_); }
  KeyringCredentials(const KeyringCredentials&) = delete;
  KeyringCredentials& operator=(const KeyringCredentials&) = delete;

  std::string reference() const {
    return kalvento::core::security::keyring_reference(item_.account());
  }

 private:
  kalvento::platform::Keyring& keyring_;
  kalvento::platform::KeyringItem item_;
};

// Products of one variant each, ready for the shop, its live account with the credentials the
// reference names, and one pending price and stock job per product as the enqueue command writes
// it.
void seed(const fs::path& db_path, const std::string& fake_url, const std::string& credentials) {
  SQLite::Database db(db_path.string(), SQLite::OPEN_READWRITE);
  SQLite::Transaction transaction(db);
  const std::string now = kalvento::core::shared::now_rfc3339();
  const nlohmann::json settings = {
      {"base_url", fake_url}, {"price_stock_mode", "live"}, {"auth_type", "basic"}};
  SQLite::Statement account(db, R"(
    INSERT INTO marketplace_accounts (marketplace_id, name, credentials_encrypted, settings,
                                      is_active, created_at, updated_at)
    VALUES (?1, 'Mağaza', ?2, ?3, 1, ?4, ?4))");
  account.bind(1, kGenericShop);
  account.bind(2, credentials);
  account.bind(3, settings.dump());
  account.bind(4, now);
  account.exec();
  db.exec(
      "INSERT INTO suppliers (id, name, created_at, updated_at) VALUES (1, 'Alfa Tedarik', 't', "
      "'t'); INSERT INTO xml_sources (id, supplier_id, name, source_type, created_at, updated_at) "
      "VALUES (1, 1, 'Alfa XML', 'url', 't', 't')");
  SQLite::Statement product(db, R"(
    INSERT INTO products (supplier_id, xml_source_id, name, created_at, updated_at)
    VALUES (1, 1, ?1, ?2, ?2))");
  SQLite::Statement variant(db, R"(
    INSERT INTO product_variants (product_id, sku, barcode, sale_price, stock_quantity,
                                  created_at, updated_at)
    VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?6))");
  SQLite::Statement readiness(db, R"(
    INSERT INTO product_marketplace_readiness (marketplace_id, product_id, status, missing_fields,
                                               checked_at)
    VALUES (?1, ?2, 'ready', '[]', ?3))");
  SQLite::Statement job(db, R"(
    INSERT INTO jobs (job_type, status, priority, payload, related_entity_type, related_entity_id,
                      next_run_at, created_at, updated_at)
    VALUES ('sync_price_stock', 'pending', 70, ?1, 'product', ?2, ?3, ?3, ?3))");
  for (int k = 0; k < kJobs; ++k) {
    product.reset();
    product.bind(1, fmt::format("Alfa ürün {}", k));
    product.bind(2, now);
    product.exec();
    const std::int64_t id = db.getLastInsertRowid();
    variant.reset();
    variant.bind(1, id);
    variant.bind(2, fmt::format("ALFA-SKU-{}", k));
    variant.bind(3, fmt::format("86910{:07}", k));
    variant.bind(4, 100.0 + k % 50);
    variant.bind(5, k % 20);
    variant.bind(6, now);
    variant.exec();
    readiness.reset();
    readiness.bind(1, kGenericShop);
    readiness.bind(2, id);
    readiness.bind(3, now);
    readiness.exec();
    job.reset();
    job.bind(1, fmt::format(R"({{"product_id":{},"marketplace_id":{},"force_stock_zero":false,)"
                            R"("scope":"price_stock"}})",
                            id, kGenericShop));
    job.bind(2, id);
    job.bind(3, now);
    job.exec();
  }
  transaction.commit();
}

std::vector<std::string> pick_plan(const fs::path& db_path) {
  SQLite::Database db(db_path.string(), SQLite::OPEN_READONLY);
  SQLite::Statement explain(
      db, std::string("EXPLAIN QUERY PLAN ") + kalvento::core::jobs::kPickDueJobSql);
  explain.bind(1, kalvento::core::shared::now_rfc3339());
  std::vector<std::string> plan;
  while (explain.executeStep()) plan.push_back(explain.getColumn(3).getString());
  return plan;
}

// The times between the ends of consecutive runs, from the runner's log rows, in microseconds.
std::vector<double> step_durations(const fs::path& db_path) {
  SQLite::Database db(db_path.string(), SQLite::OPEN_READONLY);
  SQLite::Statement ends(db,
                         "SELECT created_at FROM app_logs WHERE source = 'job_runner' ORDER BY id");
  std::vector<double> durations;
  std::optional<std::chrono::system_clock::time_point> previous;
  while (ends.executeStep()) {
    const auto end = kalvento::core::shared::parse_rfc3339(ends.getColumn(0).getString());
    if (!end) throw std::runtime_error("unreadable log time");
    if (previous) {
      durations.push_back(std::chrono::duration<double, std::micro>(*end - *previous).count());
    }
    previous = end;
  }
  return durations;
}

struct Drain {
  int processed = 0;
  int calls = 0;
  double seconds = 0;
  kalvento::bench::ProcessCounters used;  // by the process that ran the jobs
};

kalvento::bench::ProcessCounters own_counters() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
  return {seconds(usage.ru_utime) + seconds(usage.ru_stime),
          static_cast<std::uint64_t>(usage.ru_minflt)};
}

// Calls `run_due_jobs` (the command's answer, or its equal) until it runs no job; every job must
// end in success. `counters` reads what the process that runs the jobs has used.
Drain drain(const std::function<nlohmann::json()>& run_due_jobs,
            const std::function<kalvento::bench::ProcessCounters()>& counters) {
  Drain result;
  int failed = 0;
  const kalvento::bench::ProcessCounters before = counters();
  const Clock::time_point started = Clock::now();
  while (true) {
    const nlohmann::json answer = run_due_jobs();
    ++result.calls;
    const int count = answer["processed_count"].get<int>();
    if (count == 0) break;
    result.processed += count;
    for (const auto& run : answer["runs"]) failed += run["job"]["status"] != "success";
  }
  result.seconds = std::chrono::duration<double>(Clock::now() - started).count();
  const kalvento::bench::ProcessCounters after = counters();
  result.used = {after.cpu_seconds - before.cpu_seconds, after.minor_faults - before.minor_faults};
  if (result.processed != kJobs || failed != 0) {
    throw std::runtime_error(
        fmt::format("{} jobs run, {} not successful", result.processed, failed));
  }
  return result;
}

// Price and stock requests per second that the fake answers when they are sent to it alone, one
// after another on one connection, as the runner sends them.
double fake_answer_rate(const std::string& fake_url) {
  httplib::Client client(fake_url);
  client.set_keep_alive(true);
  client.set_tcp_nodelay(true);
  client.set_basic_auth("alfa", "gizli");
  const std::string body =
      R"({"product_id":1,"variants":[{"variant_id":1,"sku":"ALFA-SKU-0","barcode":"869100000000",)"
      R"("sale_price":100.0,"currency":"TRY","stock_quantity":0}]})";
  const Clock::time_point started = Clock::now();
  for (int n = 0; n < kFakeRequests; ++n) {
    const auto answer = client.Post("/products/price-stock", body, "application/json");
    if (!answer || answer->status != 200) throw std::runtime_error("the fake did not answer");
  }
  return kFakeRequests / std::chrono::duration<double>(Clock::now() - started).count();
}

void print_drain(const char* way, const Drain& result, const fs::path& db_path, double fake_rate) {
  const std::vector<double> steps = step_durations(db_path);
  const double jobs_per_second = result.processed / result.seconds;
  fmt::print(
      "{:<40} {:6.2f} s  {:5.0f} jobs/s (target >= 500 {}; the fake alone {:5.0f}/s)   per job: "
      "processor {:4.0f} us, {:4.1f} page faults   one step: p50 {:5.0f} us, p95 {:5.0f} us, "
      "p99 {:5.0f} us\n",
      way, result.seconds, jobs_per_second, jobs_per_second >= 500 ? "met" : "MISSED", fake_rate,
      result.used.cpu_seconds * 1e6 / result.processed,
      static_cast<double>(result.used.minor_faults) / result.processed,
      kalvento::bench::percentile(steps, 0.50), kalvento::bench::percentile(steps, 0.95),
      kalvento::bench::percentile(steps, 0.99));
  std::fflush(stdout);
}

void bench(const fs::path& scratch) {
  kalvento::bench::start_private_keyring(scratch / "keyring-home");
  kalvento::platform::SecretServiceKeyring keyring;
  const kalvento::bench::SpawnedProgram fake(
      KALVENTO_FAKE_MARKETPLACE, {}, std::regex(R"(Fake marketplace: (http://127\.0\.0\.1:\d+))"));
  const std::string fake_url = fake.address()[1].str();
  const nlohmann::json limit = {{"limit", kRunLimit}};
  const double fake_rate = fake_answer_rate(fake_url);
  fmt::print(
      "{} price/stock jobs of a keyring-backed account drained by run_due_jobs with its "
      "largest limit of {}; the fake alone answers {:.0f} price/stock requests/s\n",
      kJobs, kRunLimit, fake_rate);

  {
    kalvento::bench::InProcessApp app(scratch / "runner-steps", keyring);
    const kalvento::core::ProfileScope profile = app.state()->profile_scope();
    const KeyringCredentials credentials(keyring, profile.code);
    seed(profile.database_path, fake_url, credentials.reference());
    const Drain result = drain(
        [&] {
          kalvento::core::security::ReadOnceKeyring run_keyring(keyring);
          const kalvento::core::jobs::JobContext context{profile, run_keyring};
          nlohmann::json runs = nlohmann::json::array();
          while (runs.size() < kRunLimit) {
            const auto run = kalvento::core::jobs::run_next_job_internal(context);
            if (!run) break;
            runs.push_back({{"job", {{"status", run->job.status}}}});
          }
          return nlohmann::json{{"processed_count", runs.size()}, {"runs", runs}};
        },
        own_counters);
    print_drain("runner steps in this process", result, profile.database_path, fake_rate);
  }

  {
    kalvento::bench::InProcessApp app(scratch / "in-process", keyring);
    const kalvento::core::ProfileScope profile = app.state()->profile_scope();
    const KeyringCredentials credentials(keyring, profile.code);
    seed(profile.database_path, fake_url, credentials.reference());
    const std::vector<std::string> plan = pick_plan(profile.database_path);
    fmt::print("pick plan: {}\n", fmt::join(plan, " / "));
    const bool indexed = plan.size() == 1 && plan[0].find(kPickIndex) != std::string::npos &&
                         plan[0].find("TEMP B-TREE") == std::string::npos;
    if (!indexed) throw std::runtime_error("the pick does not read the jobs through their index");
    const Drain result =
        drain([&] { return nlohmann::json(app.call("run_due_jobs", limit)); }, own_counters);
    print_drain("through the dispatcher in this process", result, profile.database_path, fake_rate);
  }

  const fs::path data_dir = scratch / "browser-mode";
  // The set-up's state goes before the program starts: it holds the profile while it lives.
  const auto [db_path, profile_code] = [&] {
    const kalvento::core::ProfileScope profile = kalvento::setup_step(data_dir)->profile_scope();
    return std::pair{profile.database_path, profile.code};
  }();
  const KeyringCredentials credentials(keyring, profile_code);
  seed(db_path, fake_url, credentials.reference());
  const kalvento::bench::SpawnedApp app(data_dir);
  httplib::Client client = kalvento::bench::command_client(app);
  const Drain result = drain(
      [&] { return nlohmann::json::parse(app.invoke(client, "run_due_jobs", limit.dump()))["ok"]; },
      [&] { return app.counters(); });
  print_drain("through the program in browser mode", result, db_path, fake_rate);
}

}  // namespace

int main(int, char** argv) {
  kalvento::bench::run_in_private_bus_session(argv);
  return kalvento::bench::run_in_scratch_dir("job_queue", bench);
}
