// Times the marketplace catalog sync of a large catalog: the program in browser mode against the
// fake marketplace serving 5,000 categories and 200,000 brands (200 pages of 1,000), with a
// Trendyol account that reads the catalog live without credentials. Prints the wall time of two
// syncs of the cache (the first inserts everything, the second finds every row again), of the
// transfer of the brands into the local dictionary, and the program's peak resident set.
#include <fmt/format.h>
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "support/spawned_app.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr const char* kCategories = "5000";
constexpr const char* kBrands = "200000";

double timed_ms(const kalvento::bench::SpawnedApp& app, httplib::Client& client,
                const std::string& command, const std::string& arguments, std::string& answer) {
  const Clock::time_point started = Clock::now();
  answer = app.invoke(client, command, arguments);
  return std::chrono::duration<double, std::milli>(Clock::now() - started).count();
}

// The answer's value, or the command's error text as a failure.
nlohmann::json ok_value(const std::string& command, const std::string& answer) {
  const nlohmann::json body = nlohmann::json::parse(answer);
  if (!body.contains("ok")) throw std::runtime_error(command + ": " + body.dump());
  return body["ok"];
}

}  // namespace

int main() {
  std::string pattern = (fs::temp_directory_path() / "kalvento-bench-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) {
    std::perror("mkdtemp");
    return 1;
  }
  const fs::path scratch = pattern;
  int status = 0;
  try {
    const kalvento::bench::SpawnedProgram fake(
        KALVENTO_FAKE_MARKETPLACE, {"--categories", kCategories, "--brands", kBrands},
        std::regex(R"(Fake marketplace: (http://127\.0\.0\.1:\d+))"));
    const kalvento::bench::SpawnedApp app(scratch / "data");
    httplib::Client client("127.0.0.1", app.port());
    client.set_read_timeout(std::chrono::minutes(5));

    const nlohmann::json settings = {
        {"base_url", fake.address()[1].str()}, {"catalog_mode", "live"}, {"auth_type", "none"}};
    const nlohmann::json account = {{"request",
                                     {{"marketplace_id", 1},
                                      {"name", "Trendyol"},
                                      {"settings", settings.dump()},
                                      {"is_active", true}}}};
    ok_value("save_marketplace_account",
             app.invoke(client, "save_marketplace_account", account.dump()));

    std::string answer;
    const std::string sync_arguments = R"({"marketplaceId":1})";
    const double first = timed_ms(app, client, "sync_marketplace_catalog", sync_arguments, answer);
    const nlohmann::json synced = ok_value("sync_marketplace_catalog", answer);
    const double second = timed_ms(app, client, "sync_marketplace_catalog", sync_arguments, answer);
    ok_value("sync_marketplace_catalog", answer);
    const double transfer = timed_ms(app, client, "sync_trendyol_brands_to_local", "{}", answer);
    const nlohmann::json transferred = ok_value("sync_trendyol_brands_to_local", answer);

    fmt::print("catalog of {} categories and {} brands from the fake marketplace\n",
               synced["category_count"].get<int>(), synced["brand_count"].get<int>());
    fmt::print("{:<44} {:8.0f} ms   (target <= 5000 ms)\n", "sync_marketplace_catalog, first",
               first);
    fmt::print("{:<44} {:8.0f} ms\n", "sync_marketplace_catalog, second", second);
    fmt::print("{:<44} {:8.0f} ms   ({} brands)\n", "sync_trendyol_brands_to_local", transfer,
               transferred["brand_count"].get<int>());
    fmt::print("{:<44} {:8.1f} MB   (target < 300 MB)\n", "program peak RSS",
               static_cast<double>(app.peak_rss_kib()) / 1024.0);
  } catch (const std::exception& error) {
    fmt::print(stderr, "catalog sync bench failed: {}\n", error.what());
    status = 1;
  }
  fs::remove_all(scratch);
  return status;
}
