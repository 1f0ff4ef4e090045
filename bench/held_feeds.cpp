// health_check while feed analyses wait on a feed server that holds every answer until it is
// released: over browser mode as the page calls it, and on the dispatcher itself (the window's
// road) with more held feeds than browser mode has request threads.
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/in_process_app.h"
#include "support/spawned_app.h"

namespace {

using namespace std::chrono;

// Answers every feed request only once released; counts the requests it holds.
class HoldingFeedServer {
 public:
  // `handlers` caps how many requests can be held at once, because a held request blocks its pool
  // thread inside the handler. main passes 300, which leaves room above its largest round of 256.
  explicit HoldingFeedServer(std::size_t handlers) {
    server_.new_task_queue = [handlers] { return new httplib::ThreadPool(handlers); };
    server_.Get("/feed.xml", [this](const httplib::Request&, httplib::Response& response) {
      std::unique_lock lock(mutex_);
      ++held_;
      // Handlers and wait_for_held sleep on the same condition variable, so this has to be
      // notify_all: a single wake-up could go to another handler, which would go back to sleep
      // while the counting thread stays asleep.
      changed_.notify_all();
      changed_.wait(lock, [&] { return released_; });
      --held_;
      response.set_content("<Urunler><Urun><Ad>Kalem</Ad></Urun></Urunler>", "application/xml");
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    // listen_after_bind blocks until stop(), hence the thread. The port is bound before that, so
    // url() is valid once the constructor returns.
    serving_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::yield();
  }
  ~HoldingFeedServer() {
    // Handlers still waiting have to be let go first, otherwise their pool threads would never
    // finish and the join below would hang.
    release();
    server_.stop();
    serving_.join();
  }

  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/feed.xml"; }
  // Call this before sending the requests of a round; while released_ is true a handler answers at
  // once and wait_for_held may never see the count.
  void hold() {
    std::lock_guard lock(mutex_);
    released_ = false;
  }
  // Waits until `count` requests are held; false when they are not after a minute.
  bool wait_for_held(std::size_t count) {
    std::unique_lock lock(mutex_);
    // A count of 0 is met immediately, so the round without held feeds does not wait.
    return changed_.wait_for(lock, minutes(1), [&] { return held_ >= count; });
  }
  void release() {
    {
      // Changing the flag under the mutex keeps a handler from testing it, missing the
      // notification and then sleeping for good.
      std::lock_guard lock(mutex_);
      released_ = true;
    }
    changed_.notify_all();
  }

 private:
  httplib::Server server_;
  int port_ = 0;
  std::thread serving_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::size_t held_ = 0;
  bool released_ = true;
};

struct Figures {
  double p50_ms = 0;
  double max_ms = 0;
};

// Takes microseconds and returns milliseconds, so a median of 1500 becomes 1.5; the percentile at
// 1.0 serves as the maximum.
Figures figures(std::vector<double> micros) {
  return {kalvento::bench::percentile(micros, 0.5) / 1000,
          kalvento::bench::percentile(micros, 1.0) / 1000};
}

constexpr int kRounds = 50;

// Over browser mode: each analysis from a client of its own, health_check on another.
Figures over_browser_mode(const kalvento::bench::SpawnedApp& app, HoldingFeedServer& feeds,
                          std::size_t held) {
  feeds.hold();
  const std::string body = R"({"request":{"source_url":")" + feeds.url() + R"("}})";
  std::vector<std::thread> analyses;
  for (std::size_t i = 0; i < held; ++i) {
    // The captured references stay valid because every thread is joined before the function
    // returns.
    analyses.emplace_back([&] {
      httplib::Client client("127.0.0.1", app.port());
      // The reply comes only after release(), so the timeout has to outlast the wait for held
      // feeds, up to a minute, plus all the timed rounds.
      client.set_read_timeout(minutes(2));
      app.invoke(client, "analyze_xml_url", body);
    });
  }
  // A shortfall is only reported: the rounds still run, and their figures then stand for fewer
  // held feeds than `held`.
  if (!feeds.wait_for_held(held)) std::printf("  (not every analysis reached the feed)\n");
  httplib::Client client("127.0.0.1", app.port());
  client.set_read_timeout(minutes(2));
  std::vector<double> micros;
  for (int i = 0; i < kRounds; ++i) {
    const auto start = steady_clock::now();
    app.invoke(client, "health_check");
    micros.push_back(duration<double, std::micro>(steady_clock::now() - start).count());
  }
  // Release has to come before the joins, since each analysis thread is waiting for an answer that
  // depends on the feed.
  feeds.release();
  for (std::thread& analysis : analyses) analysis.join();
  return figures(std::move(micros));
}

// On the dispatcher, as the window's bridge hands it invocations.
Figures on_the_dispatcher(kalvento::Dispatcher& dispatcher, HoldingFeedServer& feeds,
                          std::size_t held) {
  feeds.hold();
  const nlohmann::json args = {{"request", {{"source_url", feeds.url()}}}};
  std::vector<std::future<kalvento::CommandReply>> analyses;
  const auto dispatched = [&](std::string_view name, nlohmann::json arguments) {
    // A promise cannot be copied, so the callback shares it by pointer; that also keeps it alive
    // after this lambda has returned, until the reply arrives.
    auto answer = std::make_shared<std::promise<kalvento::CommandReply>>();
    auto future = answer->get_future();
    dispatcher.dispatch(name, std::move(arguments),
                        [answer](kalvento::CommandReply reply) { answer->set_value(reply); });
    return future;
  };
  for (std::size_t i = 0; i < held; ++i) analyses.push_back(dispatched("analyze_xml_url", args));
  if (!feeds.wait_for_held(held)) std::printf("  (not every analysis reached the feed)\n");
  std::vector<double> micros;
  for (int i = 0; i < kRounds; ++i) {
    const auto start = steady_clock::now();
    // Blocking on the future keeps the calls strictly one at a time, and the time measured
    // includes waking this thread.
    dispatched("health_check", nlohmann::json::object()).get();
    micros.push_back(duration<double, std::micro>(steady_clock::now() - start).count());
  }
  feeds.release();
  // Waiting for every reply here keeps analyses of this round from overlapping the next one.
  for (auto& analysis : analyses) analysis.get();
  return figures(std::move(micros));
}

}  // namespace

int main() {
  const auto scratch =
      std::filesystem::temp_directory_path() / ("kalvento-bench-held-" + std::to_string(getpid()));
  // Declared outside both blocks so that the feed server outlives the apps that send it requests.
  HoldingFeedServer feeds(300);
  {
    kalvento::bench::SpawnedApp app(scratch / "browser");
    std::printf(
        "held_feeds: health_check p50/max (ms, %d calls) while analyze_xml_url calls wait "
        "on a feed held until released\n",
        kRounds);
    // The round with 0 held feeds is the baseline for the others.
    for (std::size_t held : {0, 4, 16, 24}) {
      const Figures f = over_browser_mode(app, feeds, held);
      std::printf("  browser mode, %3zu held feeds: p50 %7.2f ms, max %7.2f ms\n", held, f.p50_ms,
                  f.max_ms);
    }
  }
  {
    kalvento::bench::InProcessApp app(scratch / "dispatcher");
    for (std::size_t held : {0, 16, 64, 256}) {
      const Figures f = on_the_dispatcher(app.dispatcher(), feeds, held);
      std::printf("  dispatcher,   %3zu held feeds: p50 %7.2f ms, max %7.2f ms\n", held, f.p50_ms,
                  f.max_ms);
    }
  }
  std::filesystem::remove_all(scratch);
  return 0;
}
