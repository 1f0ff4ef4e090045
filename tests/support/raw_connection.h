#pragma once

#include <cstddef>
#include <string>

namespace kalvento::testing {

// A raw connection to a server on 127.0.0.1, for requests that a well-behaved client never sends.
class RawConnection {
 public:
  // A small send buffer keeps what the kernels hold between the two ends small, so that the bytes
  // a sender gets out bound the bytes the server has read.
  static constexpr int kSmallSendBuffer = 16 * 1024;
  static constexpr int kSmallReceiveBuffer = 16 * 1024;

  // A small receive buffer likewise bounds what a client that never reads takes in.
  explicit RawConnection(int port, int send_buffer = 0, int receive_buffer = 0);
  ~RawConnection();
  RawConnection(RawConnection&& other) noexcept;
  RawConnection& operator=(RawConnection&& other) noexcept;

  void send(const std::string& bytes) const;
  // Sends what the connection takes at once, if it is still open.
  void trickle(const std::string& bytes) const;
  // Sends as much of `bytes` as the server takes until it answers or closes; answers the count
  // sent.
  std::size_t send_until_answered(const std::string& bytes) const;
  // The answer's head (status line and headers), read within ten seconds; empty without one.
  std::string answer_head() const;
  // The first line of answer_head().
  std::string status_line() const;
  // Whether the server has closed the connection, waiting up to `timeout_ms` for it; what it
  // sent before is read and dropped.
  bool closed_by_server(int timeout_ms) const;
  // Everything the server sends until it closes or resets the connection, or falls silent for ten
  // seconds.
  std::string read_to_end() const;
  // Whether the server has sent something (or closed), without waiting.
  bool answered() const;
  void close();

 private:
  int socket_;
};

}  // namespace kalvento::testing
