// Times browser mode from the process start to the first answered health_check: a cold start on an
// empty data directory (registry and profile database created and migrated) and a warm start on
// the same directory again. Prints median and minimum of several runs beside the targets, and, to
// tell the data layer from process loading, the profile system's start-up alone, in-process.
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

#include "support/spawned_app.h"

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

double timed_profile_system(const fs::path& data_dir) {
  const Clock::time_point started = Clock::now();
  kalvento::core::profiles::initialize_profile_system(data_dir);
  return std::chrono::duration<double, std::milli>(Clock::now() - started).count();
}

void print_figures(const char* label, const std::vector<double>& times,
                   std::optional<int> target_ms = std::nullopt) {
  fmt::print("{:<40} median {:7.1f} ms   min {:7.1f} ms", label,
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
  try {
    for (int run = 0; run < kRuns; ++run) {
      const fs::path data_dir = scratch / fmt::format("run-{}", run);
      cold.push_back(timed_start(data_dir));
      warm.push_back(timed_start(data_dir));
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
  return 0;
}
