#pragma once

#include <httplib.h>

#include <string>
#include <vector>

#include "support/command_timing.h"
#include "support/spawned_app.h"

namespace kalvento::bench {

// Calls the front-end issues together, and the loads it issues once every one of them answered
// (a loader that reads on from an answer).
struct LoadStep {
  std::vector<CommandCase> calls;
  std::vector<LoadStep> then;
};

// What the front-end loads when its window opens on the dashboard of a profile that owns its
// catalog: the start-up loaders and the dashboard's, all at once and each once. `marketplace_id`
// is the first listed marketplace, which the catalog mapping screen's lists start from.
std::vector<LoadStep> startup_loads(int marketplace_id);

// The number of calls in the steps, those that follow included.
std::size_t call_count(const std::vector<LoadStep>& steps);

// The wall time from the first request to the last answer of the steps, each call on its own
// connection as the web view's bridge carries calls side by side; answers that are not a success
// throw. Also answers the slowest call.
struct LoadTiming {
  double ms = 0;
  std::string slowest_label;
  double slowest_ms = 0;
};
LoadTiming time_loads(const SpawnedApp& app, const std::vector<LoadStep>& steps);

}  // namespace kalvento::bench
