#pragma once

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace kalvento::testing {

// What the server does after the first body bytes.
enum class AfterHead { HangUp, Stall };

// A one-shot server on 127.0.0.1 that answers the first request with a complete head promising
// 100 body bytes and sends five of them; then it hangs up, or sends nothing more until it is
// destroyed: an answer cut off, or stalled, after its head.
class CutOffHttpServer {
 public:
  explicit CutOffHttpServer(AfterHead after = AfterHead::HangUp);
  ~CutOffHttpServer();
  CutOffHttpServer(const CutOffHttpServer&) = delete;
  CutOffHttpServer& operator=(const CutOffHttpServer&) = delete;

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
