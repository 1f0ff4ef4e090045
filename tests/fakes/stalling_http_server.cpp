/*
 * Plays a server whose answer stalls, using plain sockets so that it can promise more body than it
 * sends. A background thread takes one connection, sends the head and a few bytes, then holds the
 * connection open until the destructor sets done_.
 */
#include "fakes/stalling_http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace kalvento::testing {

StallingHttpServer::StallingHttpServer() {
  listener_ = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof(address);
  if (listener_ < 0 ||
      bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
      listen(listener_, 1) != 0 ||
      getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    // The destructor does not run when the constructor throws, so the socket is closed here.
    if (listener_ >= 0) close(listener_);
    throw std::runtime_error("the stalling HTTP server found no port on 127.0.0.1");
  }
  port_ = ntohs(address.sin_port);
  serving_ = std::thread([this] {
    const int connection = accept(listener_, nullptr, nullptr);
    if (connection < 0) return;
    char request[4096];
    static_cast<void>(recv(connection, request, sizeof(request), 0));
    const std::string head =
        "HTTP/1.1 200 OK\r\nContent-Type: application/xml\r\nContent-Length: 1048576\r\n\r\n"
        "<Urunler><Urun>";
    // MSG_NOSIGNAL makes a client that has already left an ignored error instead of a SIGPIPE that
    // ends the test process.
    static_cast<void>(send(connection, head.data(), head.size(), MSG_NOSIGNAL));
    std::unique_lock lock(mutex_);
    released_.wait(lock, [this] { return done_; });
    close(connection);
  });
}

StallingHttpServer::~StallingHttpServer() {
  {
    const std::lock_guard lock(mutex_);
    done_ = true;
  }
  released_.notify_all();
  // Wakes a thread still waiting in accept() when no request came.
  shutdown(listener_, SHUT_RDWR);
  // Joined before the close, so the thread is never left using a closed descriptor.
  serving_.join();
  close(listener_);
}

std::string StallingHttpServer::base_url() const {
  return "http://127.0.0.1:" + std::to_string(port_);
}

}  // namespace kalvento::testing
