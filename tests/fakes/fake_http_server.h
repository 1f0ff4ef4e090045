#pragma once

#include <httplib.h>

#include <map>
#include <mutex>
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

  // The first value of a header (names in any letter case), or "<absent>".
  std::string header(const std::string& name) const;
};

// A loopback HTTP server on 127.0.0.1 and a free port that records every request and answers
// each with the reply set last, or with its path's own: the stand-in for an external service
// (the image CDN's storage API, a marketplace, a supplier's feed host) in tests.
class FakeHttpServer {
 public:
  FakeHttpServer();
  ~FakeHttpServer();
  FakeHttpServer(const FakeHttpServer&) = delete;
  FakeHttpServer& operator=(const FakeHttpServer&) = delete;

  // "http://127.0.0.1:{port}"
  std::string base_url() const;
  void reply_with(int status, std::string body,
                  std::multimap<std::string, std::string> headers = {});
  // Answers `path` (as routed, without its query) with a reply of its own.
  void reply_at(const std::string& path, int status, std::string body,
                std::multimap<std::string, std::string> headers = {});
  std::vector<RecordedRequest> requests() const;

 private:
  void handle(const httplib::Request& request, httplib::Response& response);

  httplib::Server server_;
  int port_ = 0;
  std::thread serving_;

  struct Reply {
    int status = 200;
    std::string body;
    std::multimap<std::string, std::string> headers;
  };

  mutable std::mutex mutex_;
  std::vector<RecordedRequest> requests_;
  Reply reply_;
  std::map<std::string, Reply> replies_at_;
};

}  // namespace kalvento::testing
