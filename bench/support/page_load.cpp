/*
 * Times one load of the app's start page. The HTML is fetched first and scanned for local paths,
 * then each path is fetched on its own thread with its own client. The threads share a running
 * byte total and the first exception caught; that exception is rethrown only after every thread
 * has been joined, so no thread outlives the locals it refers to.
 */
#include "support/page_load.h"

#include <atomic>
#include <chrono>
#include <exception>
#include <mutex>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace kalvento::bench {
namespace {

using Clock = std::chrono::steady_clock;

// The page's own files that the start page names, then the icon the frame shows.
std::vector<std::string> files_named_by(const std::string& html) {
  std::vector<std::string> paths;
  // The group keeps the leading slash and drops the quotes: src="/app.js" gives /app.js, while
  // href="app.css" has no leading slash and is passed over.
  static const std::regex kLocalFile(R"re((?:src|href)="(/[^"]+)")re");
  for (std::sregex_iterator it(html.begin(), html.end(), kLocalFile), end; it != end; ++it) {
    paths.push_back((*it)[1].str());
  }
  paths.emplace_back("/kalvento-icon.png");
  return paths;
}

}  // namespace

PageLoad time_page_load(const SpawnedApp& app) {
  const Clock::time_point started = Clock::now();
  httplib::Client page_client("127.0.0.1", app.port());
  const std::string html = app.get(page_client, "/?token=" + app.token());
  const std::vector<std::string> paths = files_named_by(html);
  // Atomic because the fetch threads add to it at the same time.
  std::atomic<std::size_t> bytes = html.size();
  std::mutex failure_mutex;
  std::exception_ptr failure;
  std::vector<std::thread> fetches;
  for (const std::string& path : paths) {
    // The path is copied into the thread and the rest is held by reference. An exception that left
    // the thread function would end the whole process, so it is caught and kept here.
    fetches.emplace_back([&, path] {
      try {
        httplib::Client client("127.0.0.1", app.port());
        bytes += app.get(client, path).size();
      } catch (...) {
        const std::lock_guard lock(failure_mutex);
        if (!failure) failure = std::current_exception();
      }
    });
  }
  for (std::thread& fetch : fetches) fetch.join();
  if (failure) std::rethrow_exception(failure);
  return {std::chrono::duration<double, std::milli>(Clock::now() - started).count(),
          paths.size() + 1, bytes.load()};
}

}  // namespace kalvento::bench
