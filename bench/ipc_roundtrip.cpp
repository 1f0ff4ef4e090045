// health_check round trips over browser mode on loopback, one keep-alive client, sequential.
// Target: p50 under 1 ms.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "support/spawned_app.h"

int main() {
  using namespace std::chrono;
  const auto data_dir =
      std::filesystem::temp_directory_path() / ("kalvento-bench-ipc-" + std::to_string(getpid()));
  {
    // The inner block ends the app's lifetime before its data directory is removed below.
    kalvento::bench::SpawnedApp app(data_dir);
    httplib::Client client("127.0.0.1", app.port());
    client.set_keep_alive(true);
    // Turns off Nagle's algorithm, which could hold back small writes and add delay that is not
    // the program's own.
    client.set_tcp_nodelay(true);
    // These calls are not timed, so opening the connection and other first-call costs stay out of
    // the figures.
    for (int i = 0; i < 200; ++i) app.invoke(client, "health_check");  // warm-up
    constexpr int kRounds = 5000;
    std::vector<double> micros;
    micros.reserve(kRounds);
    for (int i = 0; i < kRounds; ++i) {
      const auto start = steady_clock::now();
      app.invoke(client, "health_check");
      // The clock is read before push_back runs, so storing the sample is not part of it.
      micros.push_back(duration<double, std::micro>(steady_clock::now() - start).count());
    }
    std::printf("ipc_roundtrip: %d health_check calls over browser mode\n", kRounds);
    // Of 5,000 samples about 50 lie above p99, while the maximum is a single call.
    std::printf("  p50 %.1f us, p99 %.1f us, max %.1f us (target: p50 < 1000 us)\n",
                kalvento::bench::percentile(micros, 0.50),
                kalvento::bench::percentile(micros, 0.99),
                kalvento::bench::percentile(micros, 1.0));
  }
  std::filesystem::remove_all(data_dir);
  return 0;
}
