/*
 * Runs an httplib server on a background thread, records each request it handles and answers with
 * the reply a test has set up. handle() records first, then asks reply_for() for the matching
 * route or the fallback, waits out the reply's delay and fills in the response. Routes, records,
 * the fallback and the stop and release state are shared between the test and the handler threads,
 * under one mutex. The condition variable ends delays early, on a release or on destruction.
 */
#include "fakes/fake_http_server.h"

#include <strings.h>

#include <stdexcept>
#include <string_view>

namespace kalvento::testing {
namespace {

std::string_view target_path(std::string_view target) { return target.substr(0, target.find('?')); }

// A target without "?" has no query, while one that ends in "?" has an empty query; route matching
// keeps the two apart.
std::optional<std::string_view> target_query(std::string_view target) {
  const auto mark = target.find('?');
  if (mark == std::string_view::npos) return std::nullopt;
  return target.substr(mark + 1);
}

// Compares one segment at a time, each with its leading slash, which is why the search for the
// next slash starts at 1. "/orders/{id}" matches "/orders/42", but not "/orders/", whose last
// segment is a bare slash. It does not match "/orders/42/lines" either: the pattern runs out
// first, and an empty segment differs from "/lines".
bool path_matches(std::string_view pattern, std::string_view path) {
  while (!pattern.empty() || !path.empty()) {
    const auto pattern_end = pattern.find('/', 1);
    const auto path_end = path.find('/', 1);
    const std::string_view pattern_segment = pattern.substr(0, pattern_end);
    const std::string_view path_segment = path.substr(0, path_end);
    const bool wildcard = pattern_segment.starts_with("/{") && pattern_segment.ends_with('}') &&
                          path_segment.size() > 1;
    if (!wildcard && pattern_segment != path_segment) return false;
    pattern = pattern_end == std::string_view::npos ? "" : pattern.substr(pattern_end);
    path = path_end == std::string_view::npos ? "" : path.substr(path_end);
  }
  return true;
}

bool same_route(const FakeRoute& a, const FakeRoute& b) {
  return a.method == b.method && a.path == b.path && a.query == b.query;
}

}  // namespace

// Header names are compared without regard to case, and the first match wins. The marker for a
// missing header keeps it distinct from one sent with an empty value.
std::string RecordedRequest::header(const std::string& name) const {
  for (const auto& [key, value] : headers) {
    if (strcasecmp(key.c_str(), name.c_str()) == 0) return value;
  }
  return "<absent>";
}

std::optional<std::string> RecordedRequest::param(const std::string& name) const {
  const auto it = params.find(name);
  if (it == params.end()) return std::nullopt;
  return it->second;
}

FakeHttpServer::FakeHttpServer(std::size_t handlers) {
  // The pool size limits how many requests are handled at once, and a delayed reply keeps its
  // thread for the whole delay. The server takes ownership of the pool.
  server_.new_task_queue = [handlers] { return new httplib::ThreadPool(handlers); };
  const auto handler = [this](const httplib::Request& request, httplib::Response& response) {
    handle(request, response);
  };
  server_.Get(".*", handler);
  server_.Post(".*", handler);
  server_.Put(".*", handler);
  server_.Patch(".*", handler);
  server_.Delete(".*", handler);
  // Without it every answer waits for the client's delayed acknowledgement.
  server_.set_tcp_nodelay(true);
  // The port is bound before the thread starts, so base_url() is complete once the constructor
  // returns.
  port_ = server_.bind_to_any_port("127.0.0.1");
  if (port_ <= 0) throw std::runtime_error("the fake HTTP server found no port on 127.0.0.1");
  serving_ = std::thread([this] { server_.listen_after_bind(); });
  // stop() is a no-op until the server runs, and the destructor must not wait on it forever.
  while (!server_.is_running()) std::this_thread::yield();
}

FakeHttpServer::~FakeHttpServer() {
  {
    const std::lock_guard lock(mutex_);
    stopped_ = true;
  }
  // Delayed handlers are woken before the server stops; otherwise the join below could last until
  // their delays had run out.
  stopping_.notify_all();
  server_.stop();
  serving_.join();
}

std::string FakeHttpServer::base_url() const { return "http://127.0.0.1:" + std::to_string(port_); }

void FakeHttpServer::reply_with(int status, std::string body,
                                std::multimap<std::string, std::string> headers) {
  const std::lock_guard lock(mutex_);
  fallback_ = FakeReply{status, std::move(body), std::move(headers)};
}

void FakeHttpServer::route(FakeRoute route, FakeReply reply) {
  // The reply is copied into the generator, so each request gets the same one. "this->" is needed
  // because the parameter hides the method's name.
  this->route(std::move(route), [reply](const RecordedRequest&) { return reply; });
}

void FakeHttpServer::route(FakeRoute route, FakeReplyGenerator generator) {
  const std::lock_guard lock(mutex_);
  for (Entry& entry : routes_) {
    // Setting a route again replaces its answer in place, so a test can change a reply between
    // requests.
    if (same_route(entry.route, route)) {
      entry.generator = std::move(generator);
      return;
    }
  }
  routes_.push_back({std::move(route), std::move(generator)});
}

std::vector<RecordedRequest> FakeHttpServer::requests() const {
  // Answers a copy, which later requests do not change.
  const std::lock_guard lock(mutex_);
  return requests_;
}

FakeReply FakeHttpServer::reply_for(const RecordedRequest& request) const {
  FakeReplyGenerator generator;
  {
    const std::lock_guard lock(mutex_);
    const auto query = target_query(request.target);
    const Entry* without_query = nullptr;
    for (const Entry& entry : routes_) {
      if (entry.route.method != request.method ||
          !path_matches(entry.route.path, target_path(request.target))) {
        continue;
      }
      // An entry with the request's exact query wins at once, wherever it stands. Entries without
      // a query are only remembered, and a later one replaces an earlier one: if "/orders/{id}" is
      // added after "/orders/5", it answers for "/orders/5" as well.
      if (!entry.route.query) {
        without_query = &entry;
      } else if (entry.route.query == query) {
        generator = entry.generator;
        break;
      }
    }
    if (!generator && without_query != nullptr) generator = without_query->generator;
    if (!generator) return fallback_;
  }
  // Outside the lock: a generator may take its time, and may read what was recorded.
  return generator(request);
}

void FakeHttpServer::release_delayed() {
  {
    const std::lock_guard lock(mutex_);
    // A counter and not a flag, so a release ends only the delays of requests already recorded;
    // later requests wait out their own.
    ++releases_;
  }
  stopping_.notify_all();
}

void FakeHttpServer::handle(const httplib::Request& request, httplib::Response& response) {
  RecordedRequest recorded{
      request.method,     request.path,   {request.headers.begin(), request.headers.end()},
      request.body,       request.target, {request.params.begin(), request.params.end()},
      request.remote_port};
  // A release that follows the moment a test sees this request recorded ends its delay, even
  // when it comes before the wait below begins.
  std::size_t releases = 0;
  {
    const std::lock_guard lock(mutex_);
    // The record and the release count are taken under one lock, so no release can fall between
    // them.
    requests_.push_back(recorded);
    releases = releases_;
  }
  const FakeReply reply = reply_for(recorded);
  if (reply.delay.count() > 0) {
    std::unique_lock lock(mutex_);
    // The predicate is tested before the first wait, so a stop or release that has already
    // happened ends the delay at once.
    stopping_.wait_for(lock, reply.delay, [&] { return stopped_ || releases_ != releases; });
  }
  response.status = reply.status;
  for (const auto& [name, value] : reply.headers) response.set_header(name, value);
  response.body = reply.body;
}

}  // namespace kalvento::testing
