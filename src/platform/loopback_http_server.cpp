#include "platform/loopback_http_server.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <iterator>
#include <stdexcept>
#include <string_view>

namespace kalvento::platform {
namespace {

// How long accepting pauses when the process is out of descriptors or memory; meanwhile new
// connections wait in the system's queue.
constexpr std::chrono::milliseconds kAcceptPause{100};

// What the system takes of an answer beyond what its client has room for. A client that reads
// makes room as fast as it reads, so its answer flows; one that does not stalls after some
// kilobytes, so that the front door neither copies its whole answer into the system's memory,
// which every connection of the machine shares, nor spends its time doing so. With what a new
// connection has room for, it is enough for the page's files as stored to go out at once.
constexpr int kUnsentBytes = 64 * 1024;

struct Refusal {
  int status;
  const char* reason;
  const char* text;
};

// The answers the front door gives itself, before any worker sees the request; the first one
// stands for any other status.
constexpr Refusal kRefusals[] = {
    {400, "Bad Request", "bad request"},
    {401, "Unauthorized", "unauthorized"},
    {403, "Forbidden", "forbidden host"},
    {404, "Not Found", "not found"},
    {408, "Request Timeout", "request timeout"},
    {411, "Length Required", "length required"},
    {413, "Payload Too Large", "payload too large"},
    {431, "Request Header Fields Too Large", "request head too large"},
};

std::string refusal(int status) {
  const auto* found = std::ranges::find(kRefusals, status, &Refusal::status);
  const Refusal& refusal = found != std::end(kRefusals) ? *found : kRefusals[0];
  return fmt::format(
      "HTTP/1.1 {} {}\r\nContent-Type: text/plain\r\nContent-Length: {}\r\n"
      "X-Content-Type-Options: nosniff\r\nConnection: close\r\n\r\n{}",
      refusal.status, refusal.reason, std::string_view(refusal.text).size(), refusal.text);
}

int ms_until(SteadyClock::time_point when, SteadyClock::time_point now) {
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(when - now).count();
  return static_cast<int>(std::clamp<std::int64_t>(left, 0, INT_MAX));
}

// Ends a connection at once, dropping what it still had to send: the system would otherwise keep
// offering an unread answer to a client that never takes it.
void abort_connection(int socket) {
  const linger at_once{1, 0};
  ::setsockopt(socket, SOL_SOCKET, SO_LINGER, &at_once, sizeof at_once);
  ::close(socket);
}

// Whether the page at the other end has hung up, without waiting.
bool hung_up(int socket) {
  pollfd entry{socket, POLLRDHUP, 0};
  return ::poll(&entry, 1, 0) > 0 && (entry.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0;
}

}  // namespace

thread_local LoopbackHttpServer::Running* LoopbackHttpServer::running_request_ = nullptr;

LoopbackHttpServer::LoopbackHttpServer(ServerLimits limits, HeadJudge judge)
    : limits_(limits),
      judge_(std::move(judge)),
      request_pool_(limits.request_threads),
      event_stream_pool_(limits.event_streams) {
  // Every answer's type is the one it declares: a browser never guesses another from the bytes.
  set_default_headers({{"X-Content-Type-Options", "nosniff"}});
  if (::pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0) {
    throw std::runtime_error("browser mode: no pipe for the front door");
  }
  front_door_ = std::thread([this] { run_front_door(); });
}

LoopbackHttpServer::~LoopbackHttpServer() { shut_down(); }

int LoopbackHttpServer::bind_loopback(int port) {
  const int bound =
      port == 0 ? bind_to_any_port("127.0.0.1") : (bind_to_port("127.0.0.1", port) ? port : -1);
  if (bound > 0) {
    // The library's own queue of five would make a burst of connections (a page loading its
    // assets) wait a second for the client's retry.
    ::listen(svr_sock_, SOMAXCONN);
    ::fcntl(svr_sock_, F_SETFL, ::fcntl(svr_sock_, F_GETFL) | O_NONBLOCK);
  }
  return bound;
}

void LoopbackHttpServer::serve() {
  std::unique_lock lock(mutex_);
  accepting_ = true;
  wake();
  stopped_.wait(lock, [this] { return stopping_; });
}

void LoopbackHttpServer::shut_down() {
  {
    std::lock_guard lock(mutex_);
    if (shut_) return;
    shut_ = stopping_ = true;
    for (const EventStream& stream : event_streams_) ::shutdown(stream.socket, SHUT_RDWR);
  }
  stopped_.notify_all();
  wake();
  front_door_.join();
  request_pool_.shutdown();
  event_stream_pool_.shutdown();
  {
    std::unique_lock lock(mutex_);
    later_answered_.wait(lock, [this] { return later_answers_ == 0; });
  }
  if (const int listening = svr_sock_.exchange(INVALID_SOCKET); listening != INVALID_SOCKET) {
    ::close(listening);
  }
  ::close(wake_[0]);
  ::close(wake_[1]);
}

void LoopbackHttpServer::wake() const {
  const char byte = 1;
  [[maybe_unused]] const ssize_t written = ::write(wake_[1], &byte, 1);
}

std::size_t LoopbackHttpServer::connections() const {
  return waiting_.size() + outgoing_.size() + in_workers_;
}

void LoopbackHttpServer::run_front_door() {
  std::vector<pollfd> watched;
  for (;;) {
    bool accepting = false;
    {
      std::lock_guard lock(mutex_);
      if (stopping_) break;
      accepting = accepting_;
      for (Handed& handed : handed_back_) {
        --in_workers_;
        answer(handed.socket, std::move(handed.answer), WhenUnread::Waits);
      }
      handed_back_.clear();
    }

    // A head that has not arrived in time is answered as such; an answer that is not being
    // taken in time is dropped.
    const auto now = SteadyClock::now();
    std::erase_if(waiting_, [&](const Waiting& waiting) {
      if (waiting.accepted + limits_.head_deadline > now) return false;
      answer(waiting.socket, refusal(408));
      return true;
    });
    std::erase_if(outgoing_, [&](const Outgoing& outgoing) {
      if (outgoing.pace.deadline() > now) return false;
      abort_connection(outgoing.socket);
      return true;
    });

    auto next = SteadyClock::time_point::max();
    for (const Waiting& waiting : waiting_) {
      next = std::min(next, waiting.accepted + limits_.head_deadline);
    }
    for (const Outgoing& outgoing : outgoing_) next = std::min(next, outgoing.pace.deadline());
    // At the bound the listener is looked at again once a connection may make way.
    const bool room = connections() < limits_.max_connections;
    const auto makes_way_at = make_way_at();
    if (accepting && !room) next = std::min(next, makes_way_at);
    const bool listening = accepting && (room || makes_way_at <= now);
    if (listening && now < accept_resume_) next = std::min(next, accept_resume_);

    watched.assign(1, pollfd{wake_[0], POLLIN, 0});
    const bool polls_listener = listening && now >= accept_resume_;
    if (polls_listener) watched.push_back({svr_sock_, POLLIN, 0});
    const std::size_t heads_at = watched.size();
    for (const Waiting& waiting : waiting_) watched.push_back({waiting.socket, POLLIN, 0});
    const std::size_t answers_at = watched.size();
    for (const Outgoing& outgoing : outgoing_) watched.push_back({outgoing.socket, POLLOUT, 0});
    const int timeout_ms = next == SteadyClock::time_point::max() ? -1 : ms_until(next, now);
    if (::poll(watched.data(), watched.size(), timeout_ms) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    char drained[64];
    while (::read(wake_[0], drained, sizeof drained) > 0) {
    }

    // Answers first: reading heads below may add refusals to them.
    std::vector<Outgoing> still_sending;
    for (std::size_t i = 0; i < outgoing_.size(); ++i) {
      if (watched[answers_at + i].revents == 0 || send_some(outgoing_[i])) {
        still_sending.push_back(std::move(outgoing_[i]));
      }
    }
    outgoing_ = std::move(still_sending);
    std::vector<Waiting> still_waiting;
    for (std::size_t i = 0; i < waiting_.size(); ++i) {
      if (watched[heads_at + i].revents == 0 || read_head(waiting_[i])) {
        still_waiting.push_back(std::move(waiting_[i]));
      }
    }
    waiting_ = std::move(still_waiting);
    if (polls_listener && watched[1].revents != 0) accept_connections();
  }
  for (const Waiting& waiting : waiting_) ::close(waiting.socket);
  for (const Outgoing& outgoing : outgoing_) ::close(outgoing.socket);
  waiting_.clear();
  outgoing_.clear();
  std::lock_guard lock(mutex_);
  for (const Handed& handed : handed_back_) ::close(handed.socket);
  handed_back_.clear();
}

std::vector<LoopbackHttpServer::Outgoing>::iterator LoopbackHttpServer::unread_answer() {
  // A client that has read since its answer first filled the room it had is reading, if slowly;
  // the pace of its answer bounds it.
  auto found = outgoing_.end();
  for (auto it = outgoing_.begin(); it != outgoing_.end(); ++it) {
    if (it->when_unread == WhenUnread::MakesWay && it->out_of_room && !it->client_reads &&
        (found == outgoing_.end() || it->moved_at < found->moved_at)) {
      found = it;
    }
  }
  return found;
}

SteadyClock::time_point LoopbackHttpServer::make_way_at() {
  // Waiting connections are kept in the order they were accepted: the first has waited longest.
  auto since = SteadyClock::time_point::max();
  if (!waiting_.empty()) since = waiting_.front().accepted;
  if (const auto answer = unread_answer(); answer != outgoing_.end()) {
    since = std::min(since, answer->moved_at);
  }
  return since == SteadyClock::time_point::max() ? since : since + limits_.crowded_wait;
}

bool LoopbackHttpServer::make_way(SteadyClock::time_point now) {
  if (make_way_at() > now) return false;
  const auto answer = unread_answer();
  if (!waiting_.empty() &&
      (answer == outgoing_.end() || waiting_.front().accepted <= answer->moved_at)) {
    ::close(waiting_.front().socket);
    waiting_.erase(waiting_.begin());
  } else {
    abort_connection(answer->socket);
    outgoing_.erase(answer);
  }
  return true;
}

void LoopbackHttpServer::accept_connections() {
  // A connection accepted in this round has kept nobody waiting yet, so it is never closed in it.
  const auto now = SteadyClock::now();
  for (;;) {
    const bool full = connections() >= limits_.max_connections;
    if (full && make_way_at() > now) break;
    const int socket = ::accept4(svr_sock_, nullptr, nullptr, SOCK_CLOEXEC);
    if (socket >= 0) {
      if (full) make_way(now);
      const int on = 1;
      ::setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
      ::setsockopt(socket, IPPROTO_TCP, TCP_NOTSENT_LOWAT, &kUnsentBytes, sizeof kUnsentBytes);
      waiting_.push_back({socket, SteadyClock::now(), {}});
      continue;
    }
    if (errno == EINTR || errno == ECONNABORTED) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) {
      accept_resume_ = SteadyClock::now() + kAcceptPause;
    }
    break;
  }
}

bool LoopbackHttpServer::read_head(Waiting& waiting) {
  // Looks at what arrived and takes only the head's bytes: a body stays unread until the head
  // has been judged.
  char chunk[4096];
  const std::size_t room = limits_.max_head_bytes - waiting.received.size();
  const ssize_t peeked =
      ::recv(waiting.socket, chunk, std::min(room, sizeof chunk), MSG_PEEK | MSG_DONTWAIT);
  if (peeked < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return true;
  if (peeked <= 0) {
    ::close(waiting.socket);
    return false;
  }
  const std::size_t before = waiting.received.size();
  // Searched from a little before the new bytes, since the blank line may straddle two reads.
  const std::size_t from = before >= 3 ? before - 3 : 0;
  waiting.received.append(chunk, static_cast<std::size_t>(peeked));
  const std::size_t end = request_head_end(std::string_view(waiting.received).substr(from));
  if (end != std::string::npos) waiting.received.resize(from + end);
  [[maybe_unused]] const ssize_t taken =
      ::recv(waiting.socket, chunk, waiting.received.size() - before, MSG_DONTWAIT);
  if (end != std::string::npos) {
    route(waiting);
    return false;
  }
  if (waiting.received.size() >= limits_.max_head_bytes) {
    answer(waiting.socket, refusal(431));
    return false;
  }
  return true;
}

void LoopbackHttpServer::route(Waiting& waiting) {
  const auto head = parse_request_head(waiting.received);
  const HeadVerdict verdict = head ? judge_(*head) : HeadVerdict::refuse(400);
  const BodyFraming framing = head && head->chunked ? BodyFraming::Chunked : BodyFraming::Length;
  switch (verdict.route) {
    case HeadVerdict::Route::Refuse:
      answer(waiting.socket, refusal(verdict.status));
      return;
    case HeadVerdict::Route::Request:
      ++in_workers_;
      request_pool_.enqueue([this, socket = waiting.socket, accepted = waiting.accepted,
                             queued = SteadyClock::now(), received = std::move(waiting.received),
                             framing]() mutable {
        // The time the request waited for a free worker is the server's, not the client's: the
        // body's deadline moves on by it, or a body that arrived long ago would be refused.
        serve_request(socket, accepted + (SteadyClock::now() - queued), std::move(received),
                      framing);
      });
      return;
    case HeadVerdict::Route::EventStream:
      open_event_stream(waiting.socket, std::move(waiting.received));
      return;
    case HeadVerdict::Route::File:
      send_file(waiting.socket, *head, verdict.file);
      return;
  }
}

void LoopbackHttpServer::send_file(int socket, const RequestHead& head, const FixedFile& file) {
  std::string answer_head =
      fmt::format("HTTP/1.1 200 OK\r\nContent-Type: {}\r\nContent-Length: {}\r\n",
                  file.content_type, file.bytes.size());
  if (!file.content_encoding.empty()) {
    answer_head += fmt::format("Content-Encoding: {}\r\n", file.content_encoding);
  }
  // The same path answers in either coding, so caches keep them apart.
  answer_head +=
      "Vary: Accept-Encoding\r\nX-Content-Type-Options: nosniff\r\nConnection: close\r\n\r\n";
  answer(socket, std::move(answer_head), WhenUnread::MakesWay,
         head.method == "HEAD" ? std::string_view() : file.bytes);
}

void LoopbackHttpServer::answer(int socket, std::string answer, WhenUnread when_unread,
                                std::string_view fixed_body) {
  const auto now = SteadyClock::now();
  outgoing_.push_back({socket, std::move(answer), fixed_body, when_unread,
                       Pace(now, limits_.head_deadline, limits_.min_bytes_per_second), now});
}

bool LoopbackHttpServer::send_some(Outgoing& outgoing) {
  const std::size_t total = outgoing.answer.size() + outgoing.fixed_body.size();
  while (outgoing.sent < total) {
    // What is left of the answer, then of the fixed body.
    const std::size_t in_answer = std::min(outgoing.sent, outgoing.answer.size());
    const std::size_t in_body = outgoing.sent - in_answer;
    iovec parts[2] = {
        {outgoing.answer.data() + in_answer, outgoing.answer.size() - in_answer},
        {const_cast<char*>(outgoing.fixed_body.data()) + in_body,
         outgoing.fixed_body.size() - in_body},
    };
    msghdr message{};
    message.msg_iov = parts;
    message.msg_iovlen = 2;
    const ssize_t written = ::sendmsg(outgoing.socket, &message, MSG_DONTWAIT | MSG_NOSIGNAL);
    if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
      outgoing.out_of_room = outgoing.out_of_room || errno != EINTR;
      return true;
    }
    if (written <= 0) {
      ::close(outgoing.socket);
      return false;
    }
    outgoing.sent += static_cast<std::size_t>(written);
    outgoing.pace.moved(static_cast<std::size_t>(written));
    outgoing.moved_at = SteadyClock::now();
    outgoing.client_reads = outgoing.out_of_room;
  }
  ::shutdown(outgoing.socket, SHUT_WR);
  ::close(outgoing.socket);
  return false;
}

void LoopbackHttpServer::open_event_stream(int socket, std::string head) {
  {
    std::lock_guard lock(mutex_);
    // Streams whose page has gone make room first; at the bound the oldest one ends.
    for (EventStream& stream : event_streams_) {
      if (!stream.ended && hung_up(stream.socket)) stream.ended = true;
    }
    const auto live = [](const EventStream& stream) { return !stream.ended; };
    if (static_cast<std::size_t>(std::ranges::count_if(event_streams_, live)) >=
        limits_.event_streams) {
      const auto oldest = std::ranges::find_if(event_streams_, live);
      ::shutdown(oldest->socket, SHUT_RDWR);
      oldest->ended = true;
    }
    event_streams_.push_back({socket});
  }
  event_stream_pool_.enqueue([this, socket, head = std::move(head)]() mutable {
    serve_event_stream(socket, std::move(head));
  });
}

void LoopbackHttpServer::serve_request(int socket, SteadyClock::time_point paced_from,
                                       std::string head, BodyFraming framing) {
  RequestStream stream(socket, std::move(head),
                       Pace(paced_from, limits_.head_deadline, limits_.min_bytes_per_second),
                       framing);
  Running running{this, socket};
  running_request_ = &running;
  bool connection_closed = false;
  process_request(stream, /*close_connection=*/true, connection_closed, [](httplib::Request&) {});
  running_request_ = nullptr;
  if (running.answered_later) return;
  // A body that stopped arriving in time is answered as such, whatever the handler made of the
  // part that came.
  hand_back(socket, stream.ran_out_of_time() ? refusal(408) : stream.take_answer());
}

void LoopbackHttpServer::hand_back(int socket, std::string answer) {
  {
    std::lock_guard lock(mutex_);
    if (!stopping_) {
      handed_back_.push_back({socket, std::move(answer)});
      wake();
      return;
    }
  }
  ::close(socket);
}

std::shared_ptr<LaterAnswer> LoopbackHttpServer::answer_later() {
  if (running_request_ == nullptr || running_request_->server != this) {
    throw std::logic_error("browser mode: an answer is taken over only by a request's handler");
  }
  running_request_->answered_later = true;
  {
    std::lock_guard lock(mutex_);
    ++later_answers_;
  }
  return std::shared_ptr<LaterAnswer>(new LaterAnswer(*this, running_request_->socket));
}

void LoopbackHttpServer::later_answer_given() {
  std::lock_guard lock(mutex_);
  --later_answers_;
  later_answered_.notify_all();
}

LaterAnswer::~LaterAnswer() {
  if (!sent_.exchange(true)) server_.hand_back(socket_, {});
  server_.later_answer_given();
}

void LaterAnswer::send(std::string_view content_type, std::string body) {
  if (sent_.exchange(true)) return;
  std::string answer = fmt::format(
      "HTTP/1.1 200 OK\r\nContent-Type: {}\r\nContent-Length: {}\r\n"
      "X-Content-Type-Options: nosniff\r\nConnection: close\r\n\r\n",
      content_type, body.size());
  answer += body;
  server_.hand_back(socket_, std::move(answer));
}

void LoopbackHttpServer::serve_event_stream(int socket, std::string head) {
  EventStreamConnection connection(socket, std::move(head), limits_.head_deadline);
  bool connection_closed = false;
  process_request(connection, /*close_connection=*/true, connection_closed,
                  [](httplib::Request&) {});
  {
    std::lock_guard lock(mutex_);
    std::erase_if(event_streams_,
                  [socket](const EventStream& stream) { return stream.socket == socket; });
  }
  ::close(socket);
}

}  // namespace kalvento::platform
