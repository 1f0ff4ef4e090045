#pragma once

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace kalvento::testing {

// A one-shot server on 127.0.0.1 that answers the first request with a head promising a body of
// a megabyte, sends its first bytes and then sends nothing more until it is destroyed: a body
// that stalls, for the time-outs of a client.
class StallingHttpServer {
 public:
  StallingHttpServer();
  ~StallingHttpServer();
  StallingHttpServer(const StallingHttpServer&) = delete;
  StallingHttpServer& operator=(const StallingHttpServer&) = delete;

  // "http://127.0.0.1:{port}"
  std::string base_url() const;

 private:
  int listener_ = -1;
  int port_ = 0;
  std::mutex mutex_;
  std::condition_variable released_;
  bool done_ = false;
  std::thread serving_;
};

}  // namespace kalvento::testing
