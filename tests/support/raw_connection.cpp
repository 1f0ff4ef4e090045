/*
 * Talks to a local server over a bare TCP socket, so that tests control when bytes are sent and
 * read. Reads and paced writes wait in poll first, which keeps a silent server from hanging a
 * test. The object owns its descriptor, and -1 marks one that is closed or moved from.
 */
#include "support/raw_connection.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <utility>

namespace kalvento::testing {

RawConnection::RawConnection(int port, int send_buffer, int receive_buffer)
    : socket_(::socket(AF_INET, SOCK_STREAM, 0)) {
  // Buffer sizes are set before connecting, because TCP settles its window scaling in the
  // handshake; zero keeps the system's default.
  if (send_buffer > 0) {
    ::setsockopt(socket_, SOL_SOCKET, SO_SNDBUF, &send_buffer, sizeof send_buffer);
  }
  if (receive_buffer > 0) {
    ::setsockopt(socket_, SOL_SOCKET, SO_RCVBUF, &receive_buffer, sizeof receive_buffer);
  }
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  EXPECT_EQ(::connect(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
}

RawConnection::~RawConnection() { close(); }

RawConnection::RawConnection(RawConnection&& other) noexcept
    : socket_(std::exchange(other.socket_, -1)) {}

RawConnection& RawConnection::operator=(RawConnection&& other) noexcept {
  close();
  socket_ = std::exchange(other.socket_, -1);
  return *this;
}

void RawConnection::close() {
  // Clearing the member first makes a second call harmless, such as the destructor's after an
  // explicit close.
  if (socket_ >= 0) ::close(std::exchange(socket_, -1));
}

void RawConnection::send(const std::string& bytes) const {
  // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a SIGPIPE that
  // would end the test process.
  EXPECT_EQ(::send(socket_, bytes.data(), bytes.size(), MSG_NOSIGNAL),
            static_cast<ssize_t>(bytes.size()));
}

void RawConnection::trickle(const std::string& bytes) const {
  [[maybe_unused]] const ssize_t sent =
      ::send(socket_, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
}

std::size_t RawConnection::send_until_answered(const std::string& bytes) const {
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    pollfd entry{socket_, POLLOUT | POLLIN, 0};
    // Any event besides POLLOUT stops the sending, even if the socket is still writable: POLLOUT
    // with POLLIN means an answer has arrived. The ten seconds apply to each wait, not to the
    // whole call.
    if (::poll(&entry, 1, 10'000) <= 0 || (entry.revents & ~POLLOUT) != 0) break;
    const ssize_t written =
        ::send(socket_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (written <= 0) break;
    sent += static_cast<std::size_t>(written);
  }
  return sent;
}

std::string RawConnection::answer_head() const {
  std::string answer;
  char chunk[512];
  while (answer.find("\r\n\r\n") == std::string::npos) {
    pollfd entry{socket_, POLLIN, 0};
    if (::poll(&entry, 1, 10'000) <= 0) break;
    const ssize_t received = ::recv(socket_, chunk, sizeof chunk, 0);
    if (received <= 0) break;
    answer.append(chunk, static_cast<std::size_t>(received));
  }
  // Cuts off body bytes that came with the head. If the blank line never arrived, find gives npos
  // and whatever was read is returned.
  return answer.substr(0, answer.find("\r\n\r\n"));
}

std::string RawConnection::status_line() const {
  const std::string head = answer_head();
  return head.substr(0, head.find("\r\n"));
}

bool RawConnection::closed_by_server(int timeout_ms) const {
  char chunk[512];
  for (;;) {
    pollfd entry{socket_, POLLIN, 0};
    if (::poll(&entry, 1, timeout_ms) <= 0) return false;
    // Zero is an orderly close and a negative result covers a reset; both count as closed. After
    // data, the wait starts again with the full timeout.
    if (::recv(socket_, chunk, sizeof chunk, MSG_DONTWAIT) <= 0) return true;
  }
}

std::string RawConnection::read_to_end() const {
  std::string received;
  char chunk[64 * 1024];
  for (;;) {
    pollfd entry{socket_, POLLIN, 0};
    if (::poll(&entry, 1, 10'000) <= 0) break;
    const ssize_t count = ::recv(socket_, chunk, sizeof chunk, 0);
    if (count <= 0) break;
    received.append(chunk, static_cast<std::size_t>(count));
  }
  return received;
}

// Only polls, so the answer stays unread for a later answer_head() or read_to_end().
bool RawConnection::answered() const {
  pollfd entry{socket_, POLLIN, 0};
  return ::poll(&entry, 1, 0) > 0;
}

}  // namespace kalvento::testing
