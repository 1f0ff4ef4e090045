#pragma once

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace kalvento::testing {

// What a fake service received.
struct RecordedRequest {
  std::string method;
  std::string path;  // percent-decoded, as the server routes it
  std::multimap<std::string, std::string> headers;
  std::string body;
  std::string target;  // the request line's target as sent, query included
  std::multimap<std::string, std::string> params;  // the query's parameters, decoded
  int remote_port = 0;  // the same for requests that came on one connection

  // The first value of a header (names in any letter case), or "<absent>".
  std::string header(const std::string& name) const;
  // The first value of a query parameter, or none.
  std::optional<std::string> param(const std::string& name) const;
};

struct FakeReply {
  int status = 200;
  std::string body{};
  std::multimap<std::string, std::string> headers{};
  // Waited before answering (cut short when the server stops or release_delayed() is called): a
  // stalled service.
  std::chrono::milliseconds delay{0};
};

using FakeReplyGenerator = std::function<FakeReply(const RecordedRequest&)>;

// Which requests a route answers: the method, the path as sent (before any "?"), where a segment
// "{name}" stands for any one segment, and, when given, exactly the query text after "?".
struct FakeRoute {
  std::string method;
  std::string path;
  std::optional<std::string> query{};
};

// A loopback HTTP server on 127.0.0.1 and a free port that records every request and answers it
// by its routes, or with the reply set last when no route matches: the stand-in for an external
// service (the image CDN's storage API, a marketplace) in tests.
class FakeHttpServer {
 public:
  // `handlers`: how many requests it can be answering at once (more wait to be read).
  explicit FakeHttpServer(std::size_t handlers = 8);
  ~FakeHttpServer();
  FakeHttpServer(const FakeHttpServer&) = delete;
  FakeHttpServer& operator=(const FakeHttpServer&) = delete;

  // "http://127.0.0.1:{port}"
  std::string base_url() const;
  void reply_with(int status, std::string body,
                  std::multimap<std::string, std::string> headers = {});
  // Adds a route, or replaces the one with the same method, path and query. A route with a query
  // goes before one without.
  void route(FakeRoute route, FakeReply reply);
  void route(FakeRoute route, FakeReplyGenerator generator);
  std::vector<RecordedRequest> requests() const;
  // Ends the delays of the requests received so far; later ones wait as their routes say.
  void release_delayed();

 private:
  struct Entry {
    FakeRoute route;
    FakeReplyGenerator generator;
  };

  void handle(const httplib::Request& request, httplib::Response& response);
  FakeReply reply_for(const RecordedRequest& request) const;

  httplib::Server server_;
  int port_ = 0;
  std::thread serving_;

  mutable std::mutex mutex_;
  std::condition_variable stopping_;
  bool stopped_ = false;
  std::size_t releases_ = 0;
  std::vector<RecordedRequest> requests_;
  std::vector<Entry> routes_;
  FakeReply fallback_;
};

}  // namespace kalvento::testing
