#include "platform/loopback_http_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace kalvento::platform {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kReadTimeoutMs = 5000;
constexpr int kWriteTimeoutMs = 5000;
// What is read and thrown away after an answer, so that a client still sending a body it was
// refused receives the answer instead of a reset connection.
constexpr std::size_t kMaxDiscardedBytes = 64 * 1024;
constexpr int kDiscardTimeoutMs = 200;

// The library's accept loop hands each connection to the queue; collecting its head never
// blocks, so the accepting thread does it itself.
class InlineQueue : public httplib::TaskQueue {
 public:
  void enqueue(std::function<void()> fn) override { fn(); }
  void shutdown() override {}
};

bool wait_for(int socket, short events, int timeout_ms) {
  pollfd entry{socket, events, 0};
  int ready;
  do {
    ready = ::poll(&entry, 1, timeout_ms);
  } while (ready < 0 && errno == EINTR);
  return ready > 0;
}

std::string peer_address(int socket) {
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  if (::getpeername(socket, reinterpret_cast<sockaddr*>(&address), &length) != 0) return {};
  char text[INET6_ADDRSTRLEN] = {};
  const void* raw =
      address.ss_family == AF_INET6
          ? static_cast<const void*>(&reinterpret_cast<sockaddr_in6&>(address).sin6_addr)
          : static_cast<const void*>(&reinterpret_cast<sockaddr_in&>(address).sin_addr);
  ::inet_ntop(address.ss_family, raw, text, sizeof text);
  return text;
}

void get_address(int socket, bool remote, std::string& ip, int& port) {
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  const int result = remote ? ::getpeername(socket, reinterpret_cast<sockaddr*>(&address), &length)
                            : ::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length);
  if (result != 0 || address.ss_family != AF_INET) return;
  const auto& in = reinterpret_cast<const sockaddr_in&>(address);
  char text[INET_ADDRSTRLEN] = {};
  ::inet_ntop(AF_INET, &in.sin_addr, text, sizeof text);
  ip = text;
  port = ntohs(in.sin_port);
}

// One connection as the library reads and writes it: first the bytes of the head that were
// already collected, then the socket, each wait bounded.
class CollectedStream : public httplib::Stream {
 public:
  CollectedStream(int socket, std::string head) : socket_(socket), buffer_(std::move(head)) {}

  bool is_readable() const override {
    return offset_ < buffer_.size() || wait_for(socket_, POLLIN, kReadTimeoutMs);
  }
  bool is_writable() const override { return wait_for(socket_, POLLOUT, kWriteTimeoutMs); }

  ssize_t read(char* ptr, std::size_t size) override {
    if (offset_ == buffer_.size() && size < kRefill) {
      if (!wait_for(socket_, POLLIN, kReadTimeoutMs)) return -1;
      buffer_.resize(kRefill);
      const ssize_t received = ::recv(socket_, buffer_.data(), kRefill, 0);
      buffer_.resize(received > 0 ? static_cast<std::size_t>(received) : 0);
      offset_ = 0;
      if (received <= 0) return received;
    }
    if (offset_ < buffer_.size()) {
      const std::size_t count = std::min(size, buffer_.size() - offset_);
      std::memcpy(ptr, buffer_.data() + offset_, count);
      offset_ += count;
      return static_cast<ssize_t>(count);
    }
    if (!wait_for(socket_, POLLIN, kReadTimeoutMs)) return -1;
    return ::recv(socket_, ptr, size, 0);
  }

  ssize_t write(const char* ptr, std::size_t size) override {
    if (!is_writable()) return -1;
    return ::send(socket_, ptr, size, MSG_NOSIGNAL);
  }

  void get_remote_ip_and_port(std::string& ip, int& port) const override {
    get_address(socket_, true, ip, port);
  }
  void get_local_ip_and_port(std::string& ip, int& port) const override {
    get_address(socket_, false, ip, port);
  }
  socket_t socket() const override { return socket_; }

 private:
  static constexpr std::size_t kRefill = 4096;
  int socket_;
  std::string buffer_;
  std::size_t offset_ = 0;
};

// Closes after the answer has gone out: the sending side first, then whatever the client still
// sends is read and dropped for a short while, bounded.
void close_after_answer(int socket) {
  ::shutdown(socket, SHUT_WR);
  char sink[4096];
  std::size_t discarded = 0;
  while (discarded < kMaxDiscardedBytes && wait_for(socket, POLLIN, kDiscardTimeoutMs)) {
    const ssize_t received = ::recv(socket, sink, sizeof sink, 0);
    if (received <= 0) break;
    discarded += static_cast<std::size_t>(received);
  }
  ::close(socket);
}

bool is_event_stream(const std::string& head) {
  return head.starts_with("GET /events?") || head.starts_with("GET /events ");
}

}  // namespace

LoopbackHttpServer::LoopbackHttpServer()
    : requests_(kRequestThreads), event_streams_(kEventStreamThreads) {
  new_task_queue = [] { return new InlineQueue; };
  if (::pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0) {
    throw std::runtime_error("browser mode: no pipe for the request collector");
  }
  collector_ = std::thread([this] { collect_heads(); });
}

LoopbackHttpServer::~LoopbackHttpServer() { shut_down(); }

int LoopbackHttpServer::bind_loopback(int port) {
  const int bound =
      port == 0 ? bind_to_any_port("127.0.0.1") : (bind_to_port("127.0.0.1", port) ? port : -1);
  if (bound > 0) ::listen(svr_sock_, SOMAXCONN);
  return bound;
}

void LoopbackHttpServer::shut_down() {
  {
    std::lock_guard lock(mutex_);
    if (stopping_) return;
    stopping_ = true;
  }
  if (is_running()) stop();
  const char wake = 1;
  [[maybe_unused]] const ssize_t written = ::write(wake_[1], &wake, 1);
  collector_.join();
  requests_.shutdown();
  event_streams_.shutdown();
  for (const int fd : arrived_) ::close(fd);
  ::close(wake_[0]);
  ::close(wake_[1]);
}

bool LoopbackHttpServer::process_and_close_socket(socket_t sock) {
  {
    std::lock_guard lock(mutex_);
    if (stopping_) {
      ::close(sock);
      return false;
    }
    arrived_.push_back(sock);
  }
  const char wake = 1;
  [[maybe_unused]] const ssize_t written = ::write(wake_[1], &wake, 1);
  return true;
}

void LoopbackHttpServer::admit_locked(int socket) {
  Waiting waiting{socket, peer_address(socket), Clock::now() + kHeadDeadline, {}};
  const auto same_client = [&](const Waiting& other) { return other.peer == waiting.peer; };
  if (static_cast<std::size_t>(std::count_if(waiting_.begin(), waiting_.end(), same_client)) >=
      kMaxWaitingHeadsPerClient) {
    // The client's longest-waiting connection makes way.
    const auto oldest = std::find_if(waiting_.begin(), waiting_.end(), same_client);
    ::close(oldest->socket);
    waiting_.erase(oldest);
  }
  waiting_.push_back(std::move(waiting));
}

bool LoopbackHttpServer::read_head(Waiting& waiting) {
  char chunk[4096];
  const std::size_t room = kMaxHeadBytes - waiting.head.size();
  const ssize_t received =
      ::recv(waiting.socket, chunk, std::min(room, sizeof chunk), MSG_DONTWAIT);
  if (received < 0 && (errno == EAGAIN || errno == EINTR)) return true;
  if (received <= 0) {
    ::close(waiting.socket);
    return false;
  }
  // Searched from a little before the new bytes, since the blank line may straddle two reads.
  const std::size_t from = waiting.head.size() >= 3 ? waiting.head.size() - 3 : 0;
  waiting.head.append(chunk, static_cast<std::size_t>(received));
  if (waiting.head.find("\r\n\r\n", from) != std::string::npos) {
    const int socket = waiting.socket;
    std::string head = std::move(waiting.head);
    auto& pool = is_event_stream(head) ? event_streams_ : requests_;
    pool.enqueue(
        [this, socket, head = std::move(head)]() mutable { serve(socket, std::move(head)); });
    return false;
  }
  if (waiting.head.size() >= kMaxHeadBytes) {
    ::close(waiting.socket);
    return false;
  }
  return true;
}

void LoopbackHttpServer::collect_heads() {
  std::vector<pollfd> watched;
  for (;;) {
    {
      std::lock_guard lock(mutex_);
      if (stopping_) break;
      for (const int socket : arrived_) admit_locked(socket);
      arrived_.clear();
    }
    const auto now = Clock::now();
    std::erase_if(waiting_, [&](const Waiting& waiting) {
      if (waiting.deadline > now) return false;
      ::close(waiting.socket);
      return true;
    });
    int timeout_ms = -1;
    for (const Waiting& waiting : waiting_) {
      const auto left =
          std::chrono::ceil<std::chrono::milliseconds>(waiting.deadline - now).count();
      timeout_ms =
          timeout_ms < 0 ? static_cast<int>(left) : std::min(timeout_ms, static_cast<int>(left));
    }
    watched.assign(1, pollfd{wake_[0], POLLIN, 0});
    for (const Waiting& waiting : waiting_) watched.push_back({waiting.socket, POLLIN, 0});
    if (::poll(watched.data(), watched.size(), timeout_ms) < 0 && errno != EINTR) break;
    char drained[64];
    while (::read(wake_[0], drained, sizeof drained) > 0) {
    }
    std::vector<Waiting> still_waiting;
    for (std::size_t i = 0; i < waiting_.size(); ++i) {
      const bool ready = watched[i + 1].revents != 0;
      if (!ready || read_head(waiting_[i])) still_waiting.push_back(std::move(waiting_[i]));
    }
    waiting_ = std::move(still_waiting);
  }
  for (const Waiting& waiting : waiting_) ::close(waiting.socket);
  waiting_.clear();
}

void LoopbackHttpServer::serve(int socket, std::string head) {
  CollectedStream stream(socket, std::move(head));
  bool connection_closed = false;
  process_request(stream, /*close_connection=*/true, connection_closed, [](httplib::Request&) {});
  close_after_answer(socket);
}

}  // namespace kalvento::platform
