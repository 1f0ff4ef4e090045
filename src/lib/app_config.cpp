/*
 * Fills in the application's fixed configuration on a separate thread and hands it to the caller,
 * or ends the process. The two threads share one job on the caller's stack; it needs no lock
 * because the caller reads it only after joining.
 */
#include "lib/app_config.h"

#include <pthread.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>

#include "platform/data_dir.h"
#include "platform/embedded_assets.h"

namespace kalvento {
namespace {

constexpr std::size_t kConfigThreadStack = 8 * 1024 * 1024;

AppConfig make_config() {
  AppConfig config{"Kalvento Desktop",
                   KALVENTO_VERSION,
                   "kalvento-desktop",
                   platform::kBundleIdentifier,
                   "main",
                   "index.html",
                   1280,
                   820,
                   1120,
                   720};
  // Assets are looked up with a leading slash, which start_page itself does not have: "index.html"
  // is sought as "/index.html".
  if (platform::find_asset("/" + config.start_page) == nullptr) {
    throw std::runtime_error("the embedded front-end has no " + config.start_page);
  }
  return config;
}

struct ConfigJob {
  std::optional<AppConfig> config;
  std::string error;
};

void* config_thread(void* argument) {
  auto* job = static_cast<ConfigJob*>(argument);
  // An exception that leaves a thread's function ends the process through std::terminate, so its
  // text is carried back in the job for the caller to print.
  try {
    job->config = make_config();
  } catch (const std::exception& error) {
    job->error = error.what();
  }
  return nullptr;
}

}  // namespace

AppConfig build_app_config() {
  ConfigJob job;
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstacksize(&attributes, kConfigThreadStack);
  pthread_t thread;
  const int started = pthread_create(&thread, &attributes, config_thread, &job);
  pthread_attr_destroy(&attributes);
  if (started != 0) {
    std::fprintf(stderr, "fatal: failed to spawn the configuration thread with an 8 MiB stack\n");
    std::abort();
  }
  // The thread writes into `job`, so this function may neither read it nor return before the join.
  pthread_join(thread, nullptr);
  // An empty config is the sign of failure; the error text alone is not tested, as it could be
  // empty.
  if (!job.config) {
    std::fprintf(stderr, "creating the generated application configuration failed: %s\n",
                 job.error.c_str());
    std::exit(101);
  }
  return std::move(*job.config);
}

}  // namespace kalvento
