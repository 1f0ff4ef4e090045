/*
 * Lets the HTTP library read and write over a plain socket in two ways. A request is read first
 * from the bytes handed over with its head, then from the socket under a deadline that Pace
 * derives from the bytes moved, while its answer gathers in answer_. An event stream replays only
 * its head and sends each write straight to the client. What a chunked request receives from the
 * socket passes ChunkFraming before the reader gets it, so broken framing ends the read with -1.
 */
#include "platform/connection_streams.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace kalvento::platform {
namespace {

// Small reads (the library reads chunk sizes a byte at a time) are served from a buffer of this
// size.
constexpr std::size_t kRefill = 4096;

int poll_one(int socket, short events, int timeout_ms) {
  pollfd entry{socket, events, 0};
  int ready;
  do {
    ready = ::poll(&entry, 1, timeout_ms);
  } while (ready < 0 && errno == EINTR);
  return ready > 0 ? entry.revents : 0;
}

void get_address(int socket, bool remote, std::string& ip, int& port) {
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  const int result = remote ? ::getpeername(socket, reinterpret_cast<sockaddr*>(&address), &length)
                            : ::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length);
  // On failure or a non-IPv4 address, ip and port keep the caller's values.
  if (result != 0 || address.ss_family != AF_INET) return;
  const auto& in = reinterpret_cast<const sockaddr_in&>(address);
  char text[INET_ADDRSTRLEN] = {};
  ::inet_ntop(AF_INET, &in.sin_addr, text, sizeof text);
  ip = text;
  port = ntohs(in.sin_port);
}

ssize_t take_from(const std::string& buffer, std::size_t& offset, char* ptr, std::size_t size) {
  const std::size_t count = std::min(size, buffer.size() - offset);
  std::memcpy(ptr, buffer.data() + offset, count);
  offset += count;
  return static_cast<ssize_t>(count);
}

}  // namespace

// The rate is at least 1, as deadline() divides by it.
Pace::Pace(SteadyClock::time_point start, std::chrono::milliseconds grace,
           std::size_t bytes_per_second)
    : start_(start), grace_(grace), bytes_per_second_(std::max<std::size_t>(bytes_per_second, 1)) {}

SteadyClock::time_point Pace::deadline() const {
  // With moved_ at 3000 and 1000 bytes per second, the deadline lies 3000 ms after the grace ends.
  return start_ + grace_ + std::chrono::milliseconds(moved_ * 1000 / bytes_per_second_);
}

int Pace::ms_left() const {
  const auto left =
      std::chrono::ceil<std::chrono::milliseconds>(deadline() - SteadyClock::now()).count();
  // Never negative, because poll takes a negative timeout as waiting forever.
  return static_cast<int>(std::clamp<std::int64_t>(left, 0, INT32_MAX));
}

RequestStream::RequestStream(int socket, std::string head, Pace pace, BodyFraming framing)
    : socket_(socket), buffer_(std::move(head)), pace_(pace) {
  if (framing == BodyFraming::Chunked) chunks_.emplace();
}

bool RequestStream::wait_readable() const {
  const int left = pace_.ms_left();
  // A hang-up or error counts as readable too, so that recv can report it.
  const bool readable =
      left > 0 && (poll_one(socket_, POLLIN, left) & (POLLIN | POLLHUP | POLLERR)) != 0;
  if (!readable) ran_out_of_time_ = true;
  return readable;
}

bool RequestStream::received(const char* bytes, ssize_t count) {
  // An end or error carries no bytes to check; read() passes recv's own result on.
  if (count <= 0) return true;
  pace_.moved(static_cast<std::size_t>(count));
  return !chunks_ || chunks_->take(std::string_view(bytes, static_cast<std::size_t>(count)));
}

bool RequestStream::is_readable() const { return offset_ < buffer_.size() || wait_readable(); }

ssize_t RequestStream::read(char* ptr, std::size_t size) {
  if (offset_ < buffer_.size()) return take_from(buffer_, offset_, ptr, size);
  if (!wait_readable()) return -1;
  // Large reads skip the buffer and go straight into the caller's memory.
  if (size >= kRefill) {
    const ssize_t count = ::recv(socket_, ptr, size, 0);
    return received(ptr, count) ? count : -1;
  }
  buffer_.resize(kRefill);
  const ssize_t count = ::recv(socket_, buffer_.data(), kRefill, 0);
  buffer_.resize(count > 0 ? static_cast<std::size_t>(count) : 0);
  offset_ = 0;
  if (!received(buffer_.data(), count)) {
    // Drops the refused bytes, which a later read would otherwise serve from the buffer.
    buffer_.clear();
    return -1;
  }
  if (count <= 0) return count;
  return take_from(buffer_, offset_, ptr, size);
}

ssize_t RequestStream::write(const char* ptr, std::size_t size) {
  const std::string_view bytes(ptr, size);
  // The interim 100 answer must leave at once, since the client may be holding its body back until
  // it arrives. Everything else is only kept in answer_.
  if (answer_.empty() && bytes.starts_with("HTTP/1.1 100 ")) {
    return poll_one(socket_, POLLOUT, pace_.ms_left()) & POLLOUT
               ? ::send(socket_, ptr, size, MSG_NOSIGNAL)
               : -1;
  }
  answer_.append(bytes);
  return static_cast<ssize_t>(size);
}

void RequestStream::get_remote_ip_and_port(std::string& ip, int& port) const {
  get_address(socket_, true, ip, port);
}

void RequestStream::get_local_ip_and_port(std::string& ip, int& port) const {
  get_address(socket_, false, ip, port);
}

EventStreamConnection::EventStreamConnection(int socket, std::string head,
                                             std::chrono::milliseconds write_grace)
    : socket_(socket), head_(std::move(head)), write_grace_(write_grace) {}

bool EventStreamConnection::is_writable() const {
  const int revents =
      poll_one(socket_, POLLOUT | POLLRDHUP, static_cast<int>(write_grace_.count()));
  // A client that has closed just its sending side also counts as gone, even if the socket still
  // has room.
  return (revents & (POLLRDHUP | POLLHUP | POLLERR)) == 0 && (revents & POLLOUT) != 0;
}

ssize_t EventStreamConnection::read(char* ptr, std::size_t size) {
  // Past the head it answers 0, the end of input, without touching the socket.
  return offset_ < head_.size() ? take_from(head_, offset_, ptr, size) : 0;
}

ssize_t EventStreamConnection::write(const char* ptr, std::size_t size) {
  // Waits at most write_grace_ for room, so a client that stops reading cannot hold the writer
  // longer.
  if (!is_writable()) return -1;
  return ::send(socket_, ptr, size, MSG_NOSIGNAL);
}

void EventStreamConnection::get_remote_ip_and_port(std::string& ip, int& port) const {
  get_address(socket_, true, ip, port);
}

void EventStreamConnection::get_local_ip_and_port(std::string& ip, int& port) const {
  get_address(socket_, false, ip, port);
}

}  // namespace kalvento::platform
