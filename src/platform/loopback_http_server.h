#pragma once

#include <httplib.h>

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/connection_streams.h"
#include "platform/request_head.h"
#include "platform/server_limits.h"

namespace kalvento::platform {

// Where a request goes, decided on its head alone.
struct HeadVerdict {
  enum class Route { Refuse, Request, EventStream };
  Route route = Route::Refuse;
  int status = 0;  // the refusal's HTTP status

  static HeadVerdict refuse(int status) { return {Route::Refuse, status}; }
};

using HeadJudge = std::function<HeadVerdict(const RequestHead&)>;

// cpp-httplib's routing and answers behind a front door of our own. One thread, the front door,
// does everything that waits on a client: it accepts connections, collects their heads, has each
// head judged before a byte of its body is read, sends every answer at the client's pace and
// closes. A refused request is answered there and closed without reading its body. A request
// that may go on is handed to a worker with what has arrived so far; the worker reads the body
// (only an authorised command has one) within the request's one deadline, runs it, and hands the
// answer back. An event stream (GET /events) holds one of a few threads of its own for as long as
// its page listens; a new one past the bound ends the oldest. Every connection carries one
// request. No connection is accepted beyond ServerLimits::max_connections: the rest wait in the
// system's queue, and at the bound a connection that has not sent its head in a short while is
// closed to admit the next one, so connections that say nothing never keep the page out.
class LoopbackHttpServer : public httplib::Server {
 public:
  LoopbackHttpServer(ServerLimits limits, HeadJudge judge);
  ~LoopbackHttpServer() override;

  // Binds 127.0.0.1:port (0 = a free port), letting connections queue up for acceptance as deep
  // as the system allows; answers the bound port, or -1.
  int bind_loopback(int port);

  // Accepts connections until shut_down(); returns then.
  void serve();

  // Stops accepting, drops the connections that wait for their head or answer, ends the event
  // streams and waits for the workers.
  void shut_down();

 private:
  struct Waiting {
    int socket;
    SteadyClock::time_point accepted;
    std::string received;
  };
  struct Outgoing {
    int socket;
    std::string answer;
    Pace pace;
    std::size_t sent = 0;
  };
  struct Handed {
    int socket;
    std::string answer;
  };
  struct EventStream {
    int socket;
    bool ended = false;
  };

  void wake() const;
  void run_front_door();
  std::size_t connections() const;
  // When a connection still without its whole head may be closed to admit a new one.
  SteadyClock::time_point make_way_at(const Waiting& waiting) const;
  void accept_connections();
  // Reads what the connection sent; answers whether it still waits for the rest of its head.
  bool read_head(Waiting& waiting);
  void route(Waiting& waiting);
  void answer(int socket, std::string answer);
  void open_event_stream(int socket, std::string head);
  // Sends what the socket takes; answers whether the answer still has bytes to go.
  bool send_some(Outgoing& outgoing);
  void serve_request(int socket, SteadyClock::time_point paced_from, std::string received);
  void serve_event_stream(int socket, std::string head);

  const ServerLimits limits_;
  const HeadJudge judge_;

  std::mutex mutex_;
  std::condition_variable stopped_;
  bool accepting_ = false;
  bool stopping_ = false;
  bool shut_ = false;
  int wake_[2] = {-1, -1};
  std::vector<Handed> handed_back_;
  std::deque<EventStream> event_streams_;

  // Owned by the front door's thread.
  std::vector<Waiting> waiting_;
  std::vector<Outgoing> outgoing_;
  std::size_t in_workers_ = 0;
  SteadyClock::time_point accept_resume_{};

  httplib::ThreadPool request_pool_;
  httplib::ThreadPool event_stream_pool_;
  std::thread front_door_;
};

}  // namespace kalvento::platform
