/*
 * Serves one connection from a background thread: it reads once, sends a head promising 100 bytes
 * with only "short" as the body, then closes at once or waits. The constructor has the port
 * listening before the thread starts, so a client can connect as soon as it returns. The
 * destructor releases either wait and joins the thread.
 */
#include "fakes/cut_off_http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace kalvento::testing {

CutOffHttpServer::CutOffHttpServer(AfterHead after) {
  listener_ = socket(AF_INET, SOCK_STREAM, 0);
  // The port stays 0, so the system picks a free one, and getsockname() reads it back.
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
    throw std::runtime_error("the cut-off HTTP server found no port on 127.0.0.1");
  }
  port_ = ntohs(address.sin_port);
  serving_ = std::thread([this, after] {
    const int connection = accept(listener_, nullptr, nullptr);
    if (connection < 0) return;
    char request[4096];
    static_cast<void>(recv(connection, request, sizeof(request), 0));
    const std::string reply = "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nshort";
    // MSG_NOSIGNAL makes a client that has already left an error result instead of a SIGPIPE that
    // ends the process.
    static_cast<void>(send(connection, reply.data(), reply.size(), MSG_NOSIGNAL));
    if (after == AfterHead::Stall) {
      std::unique_lock lock(mutex_);
      released_.wait(lock, [this] { return done_; });
    }
    close(connection);
  });
}

CutOffHttpServer::~CutOffHttpServer() {
  {
    const std::lock_guard lock(mutex_);
    done_ = true;
  }
  released_.notify_all();
  // Wakes a thread still waiting in accept() when no request came.
  shutdown(listener_, SHUT_RDWR);
  // Joined before the listener is closed, since the thread may still be using it.
  serving_.join();
  close(listener_);
}

std::string CutOffHttpServer::base_url() const {
  return "http://127.0.0.1:" + std::to_string(port_);
}

}  // namespace kalvento::testing
