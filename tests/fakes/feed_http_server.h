#pragma once

#include <httplib.h>

#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "fakes/fake_http_server.h"

namespace kalvento::testing {

// A supplier's feed host on 127.0.0.1: answers each served path with its own status and body,
// and "/hop/{n}/{path}" with a redirect to "/hop/{n-1}/{path}" until "/hop/0/{path}" redirects
// to "/{path}". Every request is recorded; a path that is not served answers 404.
class FeedHttpServer {
 public:
  FeedHttpServer();
  ~FeedHttpServer();
  FeedHttpServer(const FeedHttpServer&) = delete;
  FeedHttpServer& operator=(const FeedHttpServer&) = delete;

  // "http://127.0.0.1:{port}"
  std::string base_url() const;
  void serve(const std::string& path, std::string body, int status = 200);
  // Answers `path` with a 302 to `location`, whatever it is.
  void redirect(const std::string& path, std::string location);
  std::vector<RecordedRequest> requests() const;

 private:
  struct Reply {
    int status = 200;
    std::string body;
    std::string location;
  };

  void handle(const httplib::Request& request, httplib::Response& response);

  httplib::Server server_;
  int port_ = 0;
  std::thread serving_;

  mutable std::mutex mutex_;
  std::map<std::string, Reply> replies_;
  std::vector<RecordedRequest> requests_;
};

}  // namespace kalvento::testing
