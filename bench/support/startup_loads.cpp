/*
 * Describes the calls made at start-up as a tree of steps and replays that tree against a running
 * app. Each step sends its calls together, waits for all of them, and only then starts the steps
 * in its then list; sibling steps do not wait for each other. LoadRunner walks the tree with one
 * thread per step and one per call, and its threads share the slowest call and the first failure
 * under one mutex. The result is read after the outermost run has joined everything.
 */
#include "support/startup_loads.h"

#include <chrono>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>

namespace kalvento::bench {
namespace {

using Clock = std::chrono::steady_clock;

// The command name doubles as the label under which a slow call is reported. Without arguments an
// empty JSON object is sent.
CommandCase call(const std::string& command, nlohmann::json arguments = nlohmann::json::object()) {
  return {command, command, std::move(arguments), std::nullopt};
}

// With no second argument the step is a leaf and nothing follows its calls.
LoadStep loader(std::vector<CommandCase> calls, std::vector<LoadStep> then = {}) {
  return {std::move(calls), std::move(then)};
}

// The front-end's loaders, each with the calls it makes.
LoadStep database_status() { return loader({call("database_status")}); }
LoadStep profiles_overview() { return loader({call("list_membership_profiles")}); }
// The four calls go out together. A null optionId reads as absent, so the option values are asked
// for without naming an option.
LoadStep local_catalog() {
  return loader({call("list_local_categories"), call("list_local_brands"),
                 call("list_local_options"),
                 call("list_local_option_values", {{"optionId", nullptr}})});
}
LoadStep feed_sources() { return loader({call("list_suppliers"), call("list_xml_sources")}); }
LoadStep jobs() { return loader({call("list_jobs")}); }
// The filters sit inside a request object, and the limit asks for at most 300 changes.
LoadStep price_stock_changes() {
  return loader({call("list_xml_price_stock_changes", {{"request",
                                                        {{"xml_source_id", nullptr},
                                                         {"status", "pending"},
                                                         {"change_type", "all"},
                                                         {"limit", 300}}}})});
}
// All five filters are sent as null rather than left out.
LoadStep products() {
  return loader({call("list_products", {{"request",
                                         {{"query", nullptr},
                                          {"status", nullptr},
                                          {"marketplace_status", nullptr},
                                          {"xml_source_id", nullptr},
                                          {"issue_filter", nullptr}}}})});
}
LoadStep marketplace_accounts() { return loader({call("list_marketplace_accounts")}); }
// The mapping screen's sources, then the mapping lists of the marketplace they choose; its cached
// catalog is empty here, so no attribute lists follow.
LoadStep catalog_sources(int marketplace_id) {
  // One argument object serves all four inner calls. They form a nested step, so they start only
  // after the three outer calls have been answered.
  const nlohmann::json marketplace = {{"marketplaceId", marketplace_id}};
  return loader(
      {call("list_marketplaces"), call("list_source_categories"), call("list_source_brands")},
      {loader({call("list_category_mappings", marketplace),
               call("list_brand_mappings", marketplace),
               call("list_marketplace_categories", marketplace),
               call("list_marketplace_brands", marketplace)})});
}
LoadStep orders_overview() { return loader({call("orders_invoices_overview")}); }
LoadStep invoice_providers() { return loader({call("list_invoice_provider_accounts")}); }
LoadStep bunny_settings() { return loader({call("get_bunny_settings")}); }

// Runs steps side by side on their own threads and keeps the slowest call and the first failure.
class LoadRunner {
 public:
  // Only a reference is kept, so the app must outlive the runner.
  explicit LoadRunner(const SpawnedApp& app) : app_(app) {}

  void run(const std::vector<LoadStep>& steps) {
    std::vector<std::thread> threads;
    // The reference is to the element in the caller's vector, not to a loop copy, and stays valid
    // because the threads are joined before run returns.
    for (const LoadStep& step : steps) threads.emplace_back([this, &step] { run_step(step); });
    for (std::thread& thread : threads) thread.join();
  }

  // Call only after run has returned: it reads the shared results without taking the mutex. A
  // failure in any call wins over the timing and is rethrown here.
  LoadTiming timing(double ms) const {
    if (failure_) std::rethrow_exception(failure_);
    return {ms, slowest_label_, slowest_ms_};
  }

 private:
  // Each call gets a thread, and the join is what makes the following steps wait for this step's
  // answers.
  void run_step(const LoadStep& step) {
    std::vector<std::thread> threads;
    for (const CommandCase& command : step.calls) {
      threads.emplace_back([this, &command] { run_call(command); });
    }
    for (std::thread& thread : threads) thread.join();
    // Recursion down the tree; an empty list returns at once. It is reached even when a call
    // failed, since run_call stores the exception instead of letting it out.
    run(step.then);
  }

  void run_call(const CommandCase& command) {
    try {
      // Each call makes its own client, so calls side by side do not share a connection.
      httplib::Client client = command_client(app_);
      const TimedAnswer answer = timed_call(app_, client, command);
      // Locked only after the answer is in, so recording a result does not make the calls wait for
      // each other on the network.
      const std::lock_guard lock(mutex_);
      // Strictly greater, so of two equal times the one recorded first keeps its label.
      if (answer.ms > slowest_ms_) {
        slowest_ms_ = answer.ms;
        slowest_label_ = command.label;
      }
    } catch (...) {
      const std::lock_guard lock(mutex_);
      if (!failure_) failure_ = std::current_exception();
    }
  }

  const SpawnedApp& app_;
  std::mutex mutex_;
  std::string slowest_label_;
  double slowest_ms_ = 0;
  std::exception_ptr failure_;
};

// Calls call_count, which calls this again for each child: the catalog sources step counts 3 of
// its own and 4 nested, 7 in all.
std::size_t count_calls(const LoadStep& step) { return step.calls.size() + call_count(step.then); }

}  // namespace

// Twelve steps holding 22 calls. 18 of them can start at once; the 4 mapping calls wait for the
// catalog sources.
std::vector<LoadStep> startup_loads(int marketplace_id) {
  // The start-up loaders with the dashboard's own, each once: the running profile, once known, is
  // the one they read.
  return {
      database_status(),      local_catalog(),
      feed_sources(),         jobs(),
      price_stock_changes(),  products(),
      marketplace_accounts(), catalog_sources(marketplace_id),
      orders_overview(),      invoice_providers(),
      profiles_overview(),    bunny_settings(),
  };
}

std::size_t call_count(const std::vector<LoadStep>& steps) {
  std::size_t count = 0;
  for (const LoadStep& step : steps) count += count_calls(step);
  return count;
}

LoadTiming time_loads(const SpawnedApp& app, const std::vector<LoadStep>& steps) {
  LoadRunner runner(app);
  const Clock::time_point started = Clock::now();
  runner.run(steps);
  // The elapsed time is computed as the argument, after every thread has been joined and before
  // timing looks for a failure.
  return runner.timing(std::chrono::duration<double, std::milli>(Clock::now() - started).count());
}

}  // namespace kalvento::bench
