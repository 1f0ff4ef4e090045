#pragma once

#include <string>
#include <thread>

namespace kalvento::testing {

// A one-shot server on 127.0.0.1 that answers the first request with a complete head promising
// 100 body bytes, sends five of them and hangs up: an answer cut off after its head.
class CutOffHttpServer {
 public:
  CutOffHttpServer();
  ~CutOffHttpServer();
  CutOffHttpServer(const CutOffHttpServer&) = delete;
  CutOffHttpServer& operator=(const CutOffHttpServer&) = delete;

  // "http://127.0.0.1:{port}"
  std::string base_url() const;

 private:
  int listener_ = -1;
  int port_ = 0;
  std::thread serving_;
};

}  // namespace kalvento::testing
