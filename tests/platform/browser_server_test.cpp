#include "platform/browser_server.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <future>
#include <string>
#include <vector>

#include "platform/loopback_http_server.h"
#include "support/browser_app.h"

namespace kalvento::platform {
namespace {

using testing::BrowserApp;

// A raw connection to the server, for requests that a well-behaved client never sends.
class RawConnection {
 public:
  explicit RawConnection(int port) : socket_(::socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(::connect(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  }
  ~RawConnection() { ::close(socket_); }
  RawConnection(RawConnection&& other) noexcept : socket_(std::exchange(other.socket_, -1)) {}

  void send(const std::string& bytes) const {
    EXPECT_EQ(::send(socket_, bytes.data(), bytes.size(), MSG_NOSIGNAL),
              static_cast<ssize_t>(bytes.size()));
  }

  // Sends as much of `bytes` as the server takes until it answers; answers the count sent.
  std::size_t send_until_answered(const std::string& bytes) const {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
      pollfd entry{socket_, POLLOUT | POLLIN, 0};
      if (::poll(&entry, 1, 10'000) <= 0 || (entry.revents & POLLIN) != 0) break;
      const ssize_t written =
          ::send(socket_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
      if (written <= 0) break;
      sent += static_cast<std::size_t>(written);
    }
    return sent;
  }

  // The answer's status line, read within ten seconds.
  std::string status_line() const {
    std::string answer;
    char chunk[512];
    while (answer.find("\r\n") == std::string::npos) {
      pollfd entry{socket_, POLLIN, 0};
      if (::poll(&entry, 1, 10'000) <= 0) break;
      const ssize_t received = ::recv(socket_, chunk, sizeof chunk, 0);
      if (received <= 0) break;
      answer.append(chunk, static_cast<std::size_t>(received));
    }
    return answer.substr(0, answer.find("\r\n"));
  }

  // Whether the server has closed the connection, waiting up to `timeout_ms` for it.
  bool closed_by_server(int timeout_ms) const {
    pollfd entry{socket_, POLLIN, 0};
    if (::poll(&entry, 1, timeout_ms) <= 0) return false;
    char byte;
    return ::recv(socket_, &byte, 1, MSG_DONTWAIT) <= 0;
  }

 private:
  int socket_;
};

std::string head(const BrowserApp& app, const std::string& token, const std::string& length) {
  return "POST /ipc/health_check HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(app.port()) +
         "\r\n" + (token.empty() ? "" : "X-Kalvento-Token: " + token + "\r\n") + length + "\r\n";
}

TEST(BrowserServer, AnswersCommandsWithOkOrError) {
  BrowserApp app;
  EXPECT_EQ(app.invoke("health_check").dump(),
            R"({"ok":{"app":"kalvento-desktop","status":"ok"}})");
  EXPECT_EQ(app.invoke("no_such_command"),
            nlohmann::json({{"error", "command no_such_command not found"}}));
  auto client = app.client();
  auto bad_json = client.Post("/ipc/health_check", {{"X-Kalvento-Token", app.token()}}, "{",
                              "application/json");
  ASSERT_TRUE(bad_json);
  EXPECT_EQ(bad_json->status, 200);
  EXPECT_TRUE(nlohmann::json::parse(bad_json->body).contains("error"));
}

TEST(BrowserServer, RefusesWrongTokensAndForeignHosts) {
  BrowserApp app;
  const std::string port = std::to_string(app.port());
  struct Case {
    const char* label;
    httplib::Headers headers;
    int status;
  };
  const Case cases[] = {
      {"no token", {}, 401},
      {"wrong token", {{"X-Kalvento-Token", std::string(32, '0')}}, 401},
      {"token prefix", {{"X-Kalvento-Token", app.token().substr(0, 16)}}, 401},
      {"foreign host", {{"X-Kalvento-Token", app.token()}, {"Host", "evil.example:" + port}}, 403},
      {"other port", {{"X-Kalvento-Token", app.token()}, {"Host", "127.0.0.1:1"}}, 403},
      {"localhost", {{"X-Kalvento-Token", app.token()}, {"Host", "localhost:" + port}}, 200},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    auto response = app.client().Post("/ipc/health_check", c.headers, "{}", "application/json");
    ASSERT_TRUE(response);
    EXPECT_EQ(response->status, c.status);
  }
  auto page = app.client().Get("/", {{"Host", "evil.example:" + port}});
  ASSERT_TRUE(page);
  EXPECT_EQ(page->status, 403);
  auto events = app.client().Get("/events?token=wrong");
  ASSERT_TRUE(events);
  EXPECT_EQ(events->status, 401);
}

TEST(BrowserServer, ServesAssetsAndNotFound) {
  BrowserApp app;
  auto index = app.client().Get("/?token=" + app.token());
  ASSERT_TRUE(index);
  EXPECT_EQ(index->status, 200);
  EXPECT_EQ(index->get_header_value("Content-Type"), "text/html; charset=utf-8");
  // The page's address carries the token: never kept, framed or passed on as a referrer.
  EXPECT_EQ(index->get_header_value("Cache-Control"), "no-store");
  EXPECT_EQ(index->get_header_value("Referrer-Policy"), "no-referrer");
  EXPECT_EQ(index->get_header_value("Content-Security-Policy"), "frame-ancestors 'none'");
  auto icon = app.client().Get("/favicon.png");
  ASSERT_TRUE(icon);
  EXPECT_EQ(icon->get_header_value("Content-Type"), "image/png");
  auto missing = app.client().Get("/nothing-here.js");
  ASSERT_TRUE(missing);
  EXPECT_EQ(missing->status, 404);
}

TEST(BrowserServer, DeliversEventsOverServerSentEvents) {
  BrowserApp app;
  std::promise<std::string> received;
  auto received_text = received.get_future();
  std::thread listener([&] {
    std::string stream;
    bool done = false;
    app.client().Get("/events?token=" + app.token(), [&](const char* data, std::size_t size) {
      stream.append(data, size);
      if (!done && stream.find("\n\n", stream.find("event:")) != std::string::npos &&
          stream.find("event:") != std::string::npos) {
        done = true;
        received.set_value(stream);
        return false;
      }
      return true;
    });
    if (!done) received.set_value(stream);
  });
  app.server().emit("marketplace-orders-import-progress",
                    nlohmann::ordered_json{{"stage", "fetch"}, {"count", 3}});
  ASSERT_EQ(received_text.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  EXPECT_NE(received_text.get().find("event: marketplace-orders-import-progress\n"
                                     "data: {\"stage\":\"fetch\",\"count\":3}\n\n"),
            std::string::npos);
  listener.join();
}

// Host and token are judged on the request head: a refused request is answered before a byte of
// its body was sent, and a body past the limit is read no further than the limit.
TEST(BrowserServer, RefusesOnTheHeadBeforeReadingTheBody) {
  // A smaller limit keeps the traffic small; the rule is the same at the real one. The margin of
  // 16 chunks stays above what the kernel buffers of a loopback connection take in.
  constexpr std::size_t kLimit = 4 * 1024 * 1024;
  BrowserApp app(kLimit);
  const std::string too_long = "Content-Length: " + std::to_string(kLimit + 1) + "\r\n";
  const struct {
    const char* label;
    std::string head;
    const char* status;
  } cases[] = {
      {"no token, 2 GB", head(app, "", "Content-Length: 2000000000\r\n"),
       "HTTP/1.1 401 Unauthorized"},
      {"wrong token, 2 GB", head(app, std::string(32, 'f'), "Content-Length: 2000000000\r\n"),
       "HTTP/1.1 401 Unauthorized"},
      {"token, over the limit", head(app, app.token(), too_long), "HTTP/1.1 413 Payload Too Large"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const RawConnection connection(app.port());
    connection.send(c.head);
    EXPECT_EQ(connection.status_line(), c.status);
  }

  // Without a declared length the body is read up to the limit, then refused.
  const RawConnection chunked(app.port());
  chunked.send(head(app, app.token(), "Transfer-Encoding: chunked\r\n"));
  const std::string chunk = "100000\r\n" + std::string(0x100000, ' ') + "\r\n";
  std::string body;
  for (std::size_t i = 0; i < kLimit / chunk.size() + 16; ++i) body += chunk;
  const std::size_t sent = chunked.send_until_answered(body);
  EXPECT_EQ(chunked.status_line(), "HTTP/1.1 413 Payload Too Large");
  EXPECT_LT(sent, kLimit + 16 * chunk.size());
  EXPECT_EQ(app.invoke("health_check")["ok"]["status"], "ok");
}

// Connections that send their head slowly hold no worker: requests are answered while they wait.
// A client keeps a bounded number of connections waiting for their head; its oldest make way for
// newer ones.
TEST(BrowserServer, SlowRequestHeadsHoldNoWorker) {
  BrowserApp app;
  constexpr std::size_t kLimit = LoopbackHttpServer::kMaxWaitingHeadsPerClient;
  std::vector<RawConnection> stalled;
  for (std::size_t i = 0; i < kLimit + 4; ++i) {
    stalled.emplace_back(app.port());
    stalled.back().send("GET / HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(app.port()) + "\r\n");
  }
  for (std::size_t i = 0; i < 4; ++i) EXPECT_TRUE(stalled[i].closed_by_server(5'000)) << i;
  for (int i = 0; i < 10; ++i) EXPECT_EQ(app.invoke("health_check")["ok"]["status"], "ok");
  EXPECT_FALSE(stalled.back().closed_by_server(0));
}

}  // namespace
}  // namespace kalvento::platform
