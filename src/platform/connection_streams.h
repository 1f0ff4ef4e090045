#pragma once

#include <httplib.h>

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>

#include "platform/chunk_framing.h"

namespace kalvento::platform {

using SteadyClock = std::chrono::steady_clock;

// The time a transfer may take: a grace period from its start, and one more second for every
// `bytes_per_second` bytes it has moved, so a slow but steady peer keeps going and a stalled one
// runs out.
class Pace {
 public:
  Pace(SteadyClock::time_point start, std::chrono::milliseconds grace,
       std::size_t bytes_per_second);

  void moved(std::size_t bytes) { moved_ += bytes; }
  SteadyClock::time_point deadline() const;
  // Milliseconds left until the deadline, 0 once it has passed.
  int ms_left() const;

 private:
  SteadyClock::time_point start_;
  std::chrono::milliseconds grace_;
  std::size_t bytes_per_second_;
  std::size_t moved_ = 0;
};

// Whether a body comes in chunks, whose framing is then checked as it arrives.
enum class BodyFraming { Length, Chunked };

// A request as a worker sees it: its head, as the front door read it, then the body from the
// socket, each wait bounded by the request's one deadline. A chunked body whose framing breaks
// reads as an error at once. The answer is kept in memory for the front door to send, so that no
// worker waits on a slow reader; only an interim "100 Continue" goes out at once, since the client
// waits for it before its body.
class RequestStream : public httplib::Stream {
 public:
  RequestStream(int socket, std::string head, Pace pace, BodyFraming framing);

  bool is_readable() const override;
  bool is_writable() const override { return true; }
  ssize_t read(char* ptr, std::size_t size) override;
  ssize_t write(const char* ptr, std::size_t size) override;
  void get_remote_ip_and_port(std::string& ip, int& port) const override;
  void get_local_ip_and_port(std::string& ip, int& port) const override;
  socket_t socket() const override { return socket_; }

  std::string take_answer() { return std::move(answer_); }
  // Whether a read found the request's time used up.
  bool ran_out_of_time() const { return ran_out_of_time_; }

 private:
  bool wait_readable() const;
  // Counts bytes received from the socket; answers whether they may be handed on.
  bool received(const char* bytes, ssize_t count);

  int socket_;
  std::string buffer_;
  std::size_t offset_ = 0;
  Pace pace_;
  std::optional<ChunkFraming> chunks_;
  mutable bool ran_out_of_time_ = false;
  std::string answer_;
};

// An event stream's connection: its head was read by the front door, and what the server writes
// goes straight to the socket, each write within `write_grace`. Once the page has hung up, or the
// server has ended the stream, it is no longer writable, so the stream's thread is let go at once.
class EventStreamConnection : public httplib::Stream {
 public:
  EventStreamConnection(int socket, std::string head, std::chrono::milliseconds write_grace);

  bool is_readable() const override { return offset_ < head_.size(); }
  bool is_writable() const override;
  ssize_t read(char* ptr, std::size_t size) override;
  ssize_t write(const char* ptr, std::size_t size) override;
  void get_remote_ip_and_port(std::string& ip, int& port) const override;
  void get_local_ip_and_port(std::string& ip, int& port) const override;
  socket_t socket() const override { return socket_; }

 private:
  int socket_;
  std::string head_;
  std::size_t offset_ = 0;
  std::chrono::milliseconds write_grace_;
};

}  // namespace kalvento::platform
