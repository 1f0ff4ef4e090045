#pragma once

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kalvento::platform {

// cpp-httplib's routing and request handling behind a front door of our own. On its own the
// library hands every accepted connection to a worker thread at once, so clients that send their
// request head slowly hold every worker, and an event stream holds its worker for as long as its
// page is open. Here one thread collects the request heads of all new connections. A connection
// whose head is complete goes to a worker: an event stream (GET /events) to a small pool of its
// own, every other request to the request pool, which only ever holds requests whose head has
// arrived. A head that takes longer than kHeadDeadline or grows past kMaxHeadBytes is dropped, and
// a client (a peer address) keeps at most kMaxWaitingHeadsPerClient connections waiting: its
// oldest one makes way for a new one. Every connection carries one request.
class LoopbackHttpServer : public httplib::Server {
 public:
  static constexpr std::chrono::seconds kHeadDeadline{10};
  static constexpr std::size_t kMaxHeadBytes = 16 * 1024;
  static constexpr std::size_t kMaxWaitingHeadsPerClient = 32;
  static constexpr std::size_t kRequestThreads = 32;
  static constexpr std::size_t kEventStreamThreads = 8;

  LoopbackHttpServer();
  ~LoopbackHttpServer() override;

  // Binds like bind_to_port / bind_to_any_port (port 0), then lets connections queue up for
  // acceptance as deep as the system allows: the library's own queue of five makes a burst of
  // connections (a page loading its assets) wait a second for the client's retry.
  int bind_loopback(int port);

  // Stops accepting, drops the connections still sending their head and waits for the workers.
  void shut_down();

 private:
  struct Waiting {
    int socket;
    std::string peer;
    std::chrono::steady_clock::time_point deadline;
    std::string head;
  };

  bool process_and_close_socket(socket_t sock) override;
  void collect_heads();
  void admit_locked(int socket);
  // Reads what the connection sent; answers whether it is still waiting for its head.
  bool read_head(Waiting& waiting);
  void serve(int socket, std::string head);

  std::mutex mutex_;
  std::deque<int> arrived_;
  bool stopping_ = false;
  int wake_[2] = {-1, -1};
  std::vector<Waiting> waiting_;  // owned by the collecting thread
  httplib::ThreadPool requests_;
  httplib::ThreadPool event_streams_;
  std::thread collector_;
};

}  // namespace kalvento::platform
