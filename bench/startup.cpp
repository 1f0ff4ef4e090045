// Times browser mode from the process start to the first answered health_check: a cold start on an
// empty data directory (registry and profile database created and migrated) and a warm start on
// the same directory again. Prints median and minimum of several runs beside the targets, and, to
// tell the data layer from process loading, the profile system's start-up alone, in-process. Then,
// after a third start on the same directory, the page's first load and the calls it makes as it
// starts, every request as a browser sends it (Accept-Encoding: br).
#include "core/profiles/startup.h"

#include <fmt/format.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/page_load.h"
#include "support/spawned_app.h"
#include "support/startup_loads.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kRuns = 7;

// Starts the program on `data_dir`, waits for its first answered health_check and stops it;
// answers the milliseconds in between.
double timed_start(const fs::path& data_dir) {
  const Clock::time_point started = Clock::now();
  kalvento::bench::SpawnedApp app(data_dir);
  httplib::Client client("127.0.0.1", app.port());
  app.invoke(client, "health_check");
  return std::chrono::duration<double, std::milli>(Clock::now() - started).count();
}

// The page's first load and its start-up calls on a program started on `data_dir`.
struct FirstLoad {
  kalvento::bench::PageLoad page;
  kalvento::bench::LoadTiming calls;
};

FirstLoad timed_first_load(const fs::path& data_dir) {
  const kalvento::bench::SpawnedApp app(data_dir);
  FirstLoad load;
  load.page = kalvento::bench::time_page_load(app);
  // The catalog mapping screen starts from the first listed marketplace.
  httplib::Client client("127.0.0.1", app.port());
  const auto marketplaces = nlohmann::json::parse(app.invoke(client, "list_marketplaces"))["ok"];
  load.calls = kalvento::bench::time_loads(
      app, kalvento::bench::startup_loads(marketplaces.at(0).at("id").get<int>()));
  return load;
}

double timed_profile_system(const fs::path& data_dir) {
  const Clock::time_point started = Clock::now();
  kalvento::core::profiles::initialize_profile_system(data_dir);
  return std::chrono::duration<double, std::milli>(Clock::now() - started).count();
}

void print_figures(const char* label, const std::vector<double>& times,
                   std::optional<int> target_ms = std::nullopt) {
  fmt::print("{:<56} median {:7.1f} ms   min {:7.1f} ms", label,
             kalvento::bench::percentile(times, 0.5), kalvento::bench::percentile(times, 0.0));
  if (target_ms) fmt::print("   (target < {} ms)", *target_ms);
  fmt::print("\n");
}

}  // namespace

int main() {
  std::string pattern = (fs::temp_directory_path() / "kalvento-bench-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) {
    std::perror("mkdtemp");
    return 1;
  }
  const fs::path scratch = pattern;
  std::vector<double> cold;
  std::vector<double> warm;
  std::vector<double> cold_in_process;
  std::vector<double> warm_in_process;
  std::vector<double> page_loads;
  std::vector<double> startup_calls;
  std::vector<double> slowest_calls;
  FirstLoad last_load;
  try {
    for (int run = 0; run < kRuns; ++run) {
      const fs::path data_dir = scratch / fmt::format("run-{}", run);
      cold.push_back(timed_start(data_dir));
      warm.push_back(timed_start(data_dir));
      last_load = timed_first_load(data_dir);
      page_loads.push_back(last_load.page.ms);
      startup_calls.push_back(last_load.calls.ms);
      slowest_calls.push_back(last_load.calls.slowest_ms);
      const fs::path in_process_dir = scratch / fmt::format("in-process-{}", run);
      cold_in_process.push_back(timed_profile_system(in_process_dir));
      warm_in_process.push_back(timed_profile_system(in_process_dir));
    }
  } catch (const std::exception& error) {
    fmt::print(stderr, "startup bench failed: {}\n", error.what());
    fs::remove_all(scratch);
    return 1;
  }
  fs::remove_all(scratch);

  fmt::print("browser mode, process start to the first answered health_check, {} runs each\n",
             kRuns);
  print_figures("cold start (empty data directory)", cold, 300);
  print_figures("warm start (same data directory again)", warm, 100);
  fmt::print(
      "of which the profile system's start-up alone (registry, profile database, migrations):\n");
  print_figures("  cold", cold_in_process);
  print_figures("  warm", warm_in_process);
  fmt::print("the page's first load after a warm start, as a browser asks (Accept-Encoding: br)\n");
  print_figures(fmt::format("  start page and its {} files ({:.0f} kB decoded)",
                            last_load.page.files - 1, last_load.page.bytes / 1024.0)
                    .c_str(),
                page_loads);
  print_figures(fmt::format("  its {} start-up calls, side by side",
                            kalvento::bench::call_count(kalvento::bench::startup_loads(1)))
                    .c_str(),
                startup_calls);
  print_figures(
      fmt::format("  the slowest call (last run: {})", last_load.calls.slowest_label).c_str(),
      slowest_calls);
  return 0;
}
