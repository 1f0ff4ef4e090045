#pragma once

#include <httplib.h>

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/connection_streams.h"
#include "platform/request_head.h"
#include "platform/server_limits.h"

namespace kalvento::platform {

// A file the front door sends as it is, its bytes living as long as the server.
struct FixedFile {
  std::string_view bytes;
  std::string_view content_type;
  std::string_view content_encoding;  // empty for none
};

// Where a request goes, decided on its head alone.
struct HeadVerdict {
  enum class Route { Refuse, Request, EventStream, File };
  Route route = Route::Refuse;
  int status = 0;  // the refusal's HTTP status
  FixedFile file;  // the file to send

  static HeadVerdict refuse(int status) { return {Route::Refuse, status, {}}; }
  static HeadVerdict go_to(Route route) { return {route, 0, {}}; }
  static HeadVerdict send(FixedFile file) { return {Route::File, 200, file}; }
};

using HeadJudge = std::function<HeadVerdict(const RequestHead&)>;

class LoopbackHttpServer;

// A request's answer given after its handler has returned, from any thread, so that no worker
// waits while the work behind the answer runs elsewhere. Dropped unsent, it closes the connection.
class LaterAnswer {
 public:
  ~LaterAnswer();
  LaterAnswer(const LaterAnswer&) = delete;
  LaterAnswer& operator=(const LaterAnswer&) = delete;

  // Answers 200 OK with `body`; only the first call sends.
  void send(std::string_view content_type, std::string body);

 private:
  friend class LoopbackHttpServer;
  LaterAnswer(LoopbackHttpServer& server, int socket) : server_(server), socket_(socket) {}

  LoopbackHttpServer& server_;
  const int socket_;
  std::atomic<bool> sent_{false};
};

// cpp-httplib's routing and answers behind a front door of our own. One thread, the front door,
// does everything that waits on a client: it accepts connections, collects their heads, has each
// head judged before a byte of its body is read, sends every answer at the client's pace and
// closes. A refused request is answered there and closed without reading its body, and a fixed
// file (the page's script, style sheet, icons) is sent from where it lies, without a copy. A
// request that may go on is handed to a worker with what has arrived so far; the worker reads the
// body (only an authorised command has one) within the request's one deadline, runs it, and hands
// the answer back, or leaves it to be given later (a command's, once the command ends) and is free
// at once. An event stream (GET /events) holds one of a few threads of its own for as long
// as its page listens; a new one past the bound ends the oldest. Every connection carries one
// request. No connection is accepted beyond ServerLimits::max_connections: the rest wait in the
// system's queue, and at the bound the connection that has kept the server waiting longest, on a
// head it has not sent or on an answer it has read nothing of, is closed to admit the next one once
// it has done so for a short while; connections that say nothing or read nothing never keep the
// page out.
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
  // streams and waits for the workers and for the answers still to be given later.
  void shut_down();

  // Called by a request's handler on its worker: the request is answered through the returned
  // object, and what the handler writes into its response is dropped.
  std::shared_ptr<LaterAnswer> answer_later();

 private:
  friend class LaterAnswer;

  struct Waiting {
    int socket;
    SteadyClock::time_point accepted;
    std::string received;
  };
  // What becomes of an answer its client does not read when the server is full. The front door's
  // own answers, refusals and the page's files, are what anyone may ask for in bulk: they make
  // way. An answer a worker worked out, a command's or the start page's, waits for its reader.
  enum class WhenUnread { MakesWay, Waits };

  struct Outgoing {
    int socket;
    std::string answer;
    std::string_view fixed_body;  // sent after `answer`; lives as long as the server
    WhenUnread when_unread;
    Pace pace;
    SteadyClock::time_point moved_at;  // when the client last took bytes, or the answer was ready
    std::size_t sent = 0;
    bool out_of_room = false;   // the client has had all it had room for
    bool client_reads = false;  // and has since taken more
  };
  struct Handed {
    int socket;
    std::string answer;
  };
  // The request a worker is running; its handler may take the answer over (answer_later).
  struct Running {
    LoopbackHttpServer* server;
    int socket;
    bool answered_later = false;
  };
  struct EventStream {
    int socket;
    bool ended = false;
  };

  void wake() const;
  void run_front_door();
  std::size_t connections() const;
  // Of the answers that make way and whose client has not read since it ran out of room, the one
  // that has waited longest; the end of outgoing_ when there is none.
  std::vector<Outgoing>::iterator unread_answer();
  // When the connection that has kept the server waiting longest may be closed to admit a new
  // one; max() when there is none.
  SteadyClock::time_point make_way_at();
  // Closes that connection if its time has come; answers whether one was closed.
  bool make_way(SteadyClock::time_point now);
  void accept_connections();
  // Reads what the connection sent; answers whether it still waits for the rest of its head.
  bool read_head(Waiting& waiting);
  void route(Waiting& waiting);
  void answer(int socket, std::string answer, WhenUnread when_unread = WhenUnread::MakesWay,
              std::string_view fixed_body = {});
  void send_file(int socket, const RequestHead& head, const FixedFile& file);
  void open_event_stream(int socket, std::string head);
  // Sends what the socket takes; answers whether the answer still has bytes to go.
  bool send_some(Outgoing& outgoing);
  void serve_request(int socket, SteadyClock::time_point paced_from, std::string head,
                     BodyFraming framing);
  // Gives a worker's answer to the front door to send; after shut_down() began, closes instead.
  void hand_back(int socket, std::string answer);
  void serve_event_stream(int socket, std::string head);
  void later_answer_given();

  static thread_local Running* running_request_;

  const ServerLimits limits_;
  const HeadJudge judge_;

  std::mutex mutex_;
  std::condition_variable stopped_;
  bool accepting_ = false;
  bool stopping_ = false;
  bool shut_ = false;
  int wake_[2] = {-1, -1};
  std::vector<Handed> handed_back_;
  std::size_t later_answers_ = 0;  // taken over by a handler and not yet given
  std::condition_variable later_answered_;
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
