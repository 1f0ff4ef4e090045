#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "fakes/fake_http_server.h"
#include "platform/browser_server.h"
#include "platform/call_memory.h"
#include "platform/embedded_assets.h"
#include "support/browser_app.h"
#include "support/raw_connection.h"

namespace kalvento::platform {
namespace {

using namespace std::chrono_literals;
using testing::BrowserApp;
using testing::RawConnection;
using testing::script_bundle_path;

// With a small send buffer on the client and nobody reading at the server, what the kernels of
// the two ends hold stays far below this: a sender that got out more was read.
constexpr std::size_t kMostHeldInTransit = 1024 * 1024;

std::string host_line(const BrowserApp& app) {
  return "Host: 127.0.0.1:" + std::to_string(app.port()) + "\r\n";
}

std::string token_line(const BrowserApp& app) {
  return "X-Kalvento-Token: " + app.token() + "\r\n";
}

std::string status_of(const std::string& answer_head) {
  return answer_head.substr(0, answer_head.find("\r\n"));
}

// Every request is judged on its head: one that may not carry a body is answered at once and
// closed, and the server reads none of the body, whatever its method and path.
TEST(BrowserServerLimits, RefusesBodiesOnTheHeadBeforeReadingAByte) {
  constexpr std::size_t kLimit = 4 * 1024 * 1024;
  BrowserApp app({.max_body_bytes = kLimit});
  const std::string host = host_line(app);
  const std::string token = token_line(app);
  const std::string huge = "Content-Length: 2000000000\r\n";
  const std::string chunked = "Transfer-Encoding: chunked\r\n";
  const std::string command = "POST /ipc/health_check HTTP/1.1\r\n";
  const struct {
    const char* label;
    std::string head;
    const char* status;
  } cases[] = {
      {"a page path, no token, 95 MiB",
       "POST /x1 HTTP/1.1\r\n" + host + "Content-Length: 99614720\r\n", "HTTP/1.1 404 Not Found"},
      {"the start page with a body", "GET / HTTP/1.1\r\n" + host + huge,
       "HTTP/1.1 413 Payload Too Large"},
      {"a missing file in chunks", "GET /nothing HTTP/1.1\r\n" + host + chunked,
       "HTTP/1.1 413 Payload Too Large"},
      {"a missing path by another method", "DELETE /nothing HTTP/1.1\r\n" + host + huge,
       "HTTP/1.1 404 Not Found"},
      {"a command without the token", command + host + huge, "HTTP/1.1 401 Unauthorized"},
      {"a command with a wrong token",
       command + host + "X-Kalvento-Token: " + std::string(32, 'f') + "\r\n" + huge,
       "HTTP/1.1 401 Unauthorized"},
      {"a command past the limit",
       command + host + token + "Content-Length: " + std::to_string(kLimit + 1) + "\r\n",
       "HTTP/1.1 413 Payload Too Large"},
      {"a command by another method", "PUT /ipc/health_check HTTP/1.1\r\n" + host + token + huge,
       "HTTP/1.1 404 Not Found"},
      {"a command of unknown length", command + host + token, "HTTP/1.1 411 Length Required"},
      {"a command with length and chunks", command + host + token + huge + chunked,
       "HTTP/1.1 400 Bad Request"},
      {"a command to another host",
       command + "Host: evil.example:" + std::to_string(app.port()) + "\r\n" + token + huge,
       "HTTP/1.1 403 Forbidden"},
      {"the event stream with a body",
       "GET /events?token=" + app.token() + " HTTP/1.1\r\n" + host + huge,
       "HTTP/1.1 413 Payload Too Large"},
      {"the event stream without the token", "POST /events HTTP/1.1\r\n" + host + huge,
       "HTTP/1.1 401 Unauthorized"},
  };
  const std::string body(8 * 1024 * 1024, 'x');
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const RawConnection connection(app.port(), RawConnection::kSmallSendBuffer);
    connection.send(c.head + "\r\n");
    const std::size_t taken = connection.send_until_answered(body);
    const std::string answer = connection.answer_head();
    EXPECT_EQ(status_of(answer), c.status);
    EXPECT_NE(answer.find("\r\nX-Content-Type-Options: nosniff\r\n"), std::string::npos);
    EXPECT_LT(taken, kMostHeldInTransit);
    EXPECT_TRUE(connection.closed_by_server(10'000));
  }
  EXPECT_EQ(app.invoke("health_check")["ok"]["status"], "ok");
}

// A command's chunks declare no length: they are read up to the limit, then refused.
TEST(BrowserServerLimits, StopsReadingChunkedCommandsAtTheLimit) {
  constexpr std::size_t kLimit = 4 * 1024 * 1024;
  BrowserApp app({.max_body_bytes = kLimit});
  const RawConnection connection(app.port(), RawConnection::kSmallSendBuffer);
  connection.send("POST /ipc/health_check HTTP/1.1\r\n" + host_line(app) + token_line(app) +
                  "Transfer-Encoding: chunked\r\n\r\n");
  const std::string chunk = "100000\r\n" + std::string(0x100000, ' ') + "\r\n";
  std::string body;
  for (std::size_t i = 0; i < kLimit / chunk.size() + 8; ++i) body += chunk;
  const std::size_t sent = connection.send_until_answered(body);
  EXPECT_EQ(connection.status_line(), "HTTP/1.1 413 Payload Too Large");
  EXPECT_LT(sent, kLimit + 2 * chunk.size() + kMostHeldInTransit);
  EXPECT_EQ(app.invoke("health_check")["ok"]["status"], "ok");
}

// A chunk size that is not hexadecimal digits alone, or does not fit in 64 bits, makes the request
// malformed, answered at once however long its deadline; chunks framed as they should be, with or
// without an extension, still reach the command.
TEST(BrowserServerLimits, MalformedChunksAreBadRequests) {
  BrowserApp app({.head_deadline = 1h});
  const std::string head = "POST /ipc/health_check HTTP/1.1\r\n" + host_line(app) +
                           token_line(app) + "Transfer-Encoding: chunked\r\n\r\n";
  const struct {
    const char* label;
    std::string body;
    const char* status;
  } cases[] = {
      {"a negative size", "-1\r\n", "HTTP/1.1 400 Bad Request"},
      {"another negative size", "-2\r\n{}\r\n", "HTTP/1.1 400 Bad Request"},
      {"a size past 64 bits", "10000000000000000\r\n{}\r\n", "HTTP/1.1 400 Bad Request"},
      {"a size of all ones past 64 bits", std::string(17, 'f') + "\r\n",
       "HTTP/1.1 400 Bad Request"},
      {"a signed size", "+2\r\n{}\r\n0\r\n\r\n", "HTTP/1.1 400 Bad Request"},
      {"a size written as 0x", "0x2\r\n{}\r\n0\r\n\r\n", "HTTP/1.1 400 Bad Request"},
      {"a blank before the size", " 2\r\n{}\r\n0\r\n\r\n", "HTTP/1.1 400 Bad Request"},
      {"no size", "\r\n{}\r\n", "HTTP/1.1 400 Bad Request"},
      {"data longer than its size", "1\r\n{}\r\n0\r\n\r\n", "HTTP/1.1 400 Bad Request"},
      {"a trailer field", "2\r\n{}\r\n0\r\nX-Sum: 1\r\n\r\n", "HTTP/1.1 400 Bad Request"},
      {"a size line ended by LF alone", "2\n{}\r\n0\r\n\r\n", "HTTP/1.1 400 Bad Request"},
      {"plain chunks", "1\r\n{\r\n1\r\n}\r\n0\r\n\r\n", "HTTP/1.1 200 OK"},
      {"a size with leading zeros", "0002\r\n{}\r\n0\r\n\r\n", "HTTP/1.1 200 OK"},
      {"an extension", "2;name=value\r\n{}\r\n0\r\n\r\n", "HTTP/1.1 200 OK"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const RawConnection connection(app.port());
    connection.send(head + c.body);
    EXPECT_EQ(connection.status_line(), c.status);
  }
}

// One deadline covers a request's head and body: a few seconds for the head, then the body must
// keep arriving at the minimum rate. Forty connections that trickle a byte at a time hold
// nothing the page's calls need: health_check is answered all along.
TEST(BrowserServerLimits, SlowRequestsRunOutOfTimeWhileCallsGoOn) {
  BrowserApp app;
  const std::string host = host_line(app);
  const std::string command = "POST /ipc/health_check HTTP/1.1\r\n" + host + token_line(app);
  const struct {
    const char* label;
    std::string head;
    std::string trickle;
    int connections;
    const char* status;
  } cases[] = {
      {"a head that never ends", "GET / HTTP/1.1\r\n" + host + "X-Slow: ", "x", 4,
       "HTTP/1.1 408 Request Timeout"},
      {"a body nobody asked for", "POST /x HTTP/1.1\r\n" + host + "Content-Length: 1000\r\n\r\n",
       "x", 40, "HTTP/1.1 404 Not Found"},
      {"a command's body", command + "Content-Length: 1000\r\n\r\n", " ", 4,
       "HTTP/1.1 408 Request Timeout"},
      {"a command's chunks", command + "Transfer-Encoding: chunked\r\n\r\n", "1\r\n \r\n", 4,
       "HTTP/1.1 408 Request Timeout"},
  };
  struct Slow {
    RawConnection connection;
    const std::string* trickle;
    std::string status;
    bool done = false;
  };
  std::vector<Slow> slow;
  std::vector<const char*> labels;
  for (const auto& c : cases) {
    for (int i = 0; i < c.connections; ++i) {
      slow.push_back({RawConnection(app.port()), &c.trickle});
      slow.back().connection.send(c.head);
      labels.push_back(c.label);
    }
  }
  int calls = 0;
  int answered = 0;
  const auto give_up = std::chrono::steady_clock::now() + 60s;
  while (std::chrono::steady_clock::now() < give_up &&
         std::ranges::any_of(slow, [](const Slow& s) { return !s.done; })) {
    for (Slow& s : slow) {
      if (s.done) continue;
      if (s.connection.answered()) {
        s.status = s.connection.status_line();
        s.done = true;
      } else {
        s.connection.trickle(*s.trickle);
      }
    }
    ++calls;
    if (app.invoke("health_check")["ok"]["status"] == "ok") ++answered;
    std::this_thread::sleep_for(250ms);
  }
  for (std::size_t i = 0; i < slow.size(); ++i) {
    SCOPED_TRACE(labels[i]);
    const auto* expected =
        std::ranges::find_if(cases, [&](const auto& c) { return c.label == labels[i]; });
    EXPECT_EQ(slow[i].status, expected->status);
  }
  EXPECT_EQ(answered, calls);
}

// The time a call waits for a free worker is the server's: a body that arrived with its head is
// read however long the call waited, and only a client that sends slowly runs out of time.
TEST(BrowserServerLimits, ACallWaitingForAWorkerKeepsItsTime) {
  BrowserApp app({.head_deadline = 500ms, .min_bytes_per_second = 10, .request_threads = 1});
  const std::string command =
      "POST /ipc/health_check HTTP/1.1\r\n" + host_line(app) + token_line(app);
  // Holds the only worker for well over the deadline: its body comes a byte at a time, each byte
  // sent in a third of the time it buys.
  const RawConnection holding(app.port());
  holding.send(command + "Content-Length: 32\r\n\r\n{");
  const RawConnection waiting(app.port());
  waiting.send(command + "Content-Length: 2\r\n\r\n{}");
  for (int i = 0; i < 30; ++i) {
    std::this_thread::sleep_for(30ms);
    holding.trickle(" ");
  }
  holding.trickle("}");
  EXPECT_EQ(holding.status_line(), "HTTP/1.1 200 OK");
  EXPECT_EQ(waiting.status_line(), "HTTP/1.1 200 OK");
}

std::string event_stream_request(const std::string& token, const std::string& host) {
  return "GET /events?token=" + token + " HTTP/1.1\r\nHost: " + host + "\r\n\r\n";
}

// A page that goes away releases its event stream at once, and at the bound the oldest stream
// makes way: a new page always gets its stream, and a stranger's request never ends one.
TEST(BrowserServerLimits, EventStreamsMakeWayForTheNewPage) {
  const std::size_t bound = ServerLimits{}.event_streams;
  const struct {
    const char* label;
    bool pages_close;
    bool token;
    bool own_host;
    const char* status;
    bool oldest_ends;
  } cases[] = {
      {"the pages went away", true, true, true, "HTTP/1.1 200 OK", false},
      {"the pages are still open", false, true, true, "HTTP/1.1 200 OK", true},
      {"a stranger without the token", false, false, true, "HTTP/1.1 401 Unauthorized", false},
      {"a stranger naming another host", false, true, false, "HTTP/1.1 403 Forbidden", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    BrowserApp app;
    const std::string own_host = "127.0.0.1:" + std::to_string(app.port());
    std::vector<RawConnection> pages;
    for (std::size_t i = 0; i < bound; ++i) {
      pages.emplace_back(app.port());
      pages.back().send(event_stream_request(app.token(), own_host));
      EXPECT_EQ(pages.back().status_line(), "HTTP/1.1 200 OK");
    }
    if (c.pages_close) {
      for (RawConnection& page : pages) page.close();
    }
    const RawConnection next(app.port());
    next.send(event_stream_request(c.token ? app.token() : std::string(32, '0'),
                                   c.own_host ? own_host : "evil.example"));
    EXPECT_EQ(next.status_line(), c.status);
    if (!c.pages_close) {
      EXPECT_EQ(pages.front().closed_by_server(c.oldest_ends ? 10'000 : 500), c.oldest_ends);
      EXPECT_FALSE(pages.back().closed_by_server(0));
    }
  }
}

// Thousands of connections that say nothing, or one byte of a head, and stay open: the head
// deadline is an hour away, so the page's call is answered only because the oldest of them made
// way for it.
TEST(BrowserServerLimits, SilentConnectionsMakeWayForThePage) {
  constexpr int kSilent = 2000;
  const struct {
    const char* label;
    std::string sent;
  } cases[] = {{"silent", ""}, {"one byte of a head", "G"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    BrowserApp app({.head_deadline = 1h});
    std::vector<RawConnection> silent;
    silent.reserve(kSilent);
    for (int i = 0; i < kSilent; ++i) {
      silent.emplace_back(app.port());
      if (!c.sent.empty()) silent.back().send(c.sent);
    }
    EXPECT_EQ(app.invoke("health_check")["ok"]["status"], "ok");
    EXPECT_TRUE(silent.front().closed_by_server(10'000));
  }
}

// Connections that ask for the script bundle and never read the answer, each larger than the
// system takes for a client that does not read: with the answer deadline an hour away, the page's
// call is answered only because those answers made way for it.
TEST(BrowserServerLimits, UnreadAnswersMakeWayForThePage) {
  constexpr int kUnread = 24;
  const ServerLimits limits{.head_deadline = 1h, .max_connections = 8};
  BrowserApp app(limits);
  const std::string bundle = script_bundle_path();
  const std::size_t bundle_bytes = find_asset(bundle)->bytes().size();
  std::vector<RawConnection> unread;
  for (int i = 0; i < kUnread; ++i) {
    unread.emplace_back(app.port(), 0, RawConnection::kSmallReceiveBuffer);
    unread.back().send("GET " + bundle + " HTTP/1.1\r\n" + host_line(app) + "\r\n");
  }
  EXPECT_EQ(app.invoke("health_check")["ok"]["status"], "ok");
  const auto cut = std::ranges::count_if(
      unread, [&](const RawConnection& c) { return c.read_to_end().size() < bundle_bytes; });
  EXPECT_GE(cut, kUnread - static_cast<int>(limits.max_connections));
}

// What the calls being read and decoded at once hold in memory comes from one budget: while
// three large calls are arriving, one that does not fit beside them is read to its end and
// refused in Turkish; each of the three is then answered, and the budget is whole again.
TEST(BrowserServerLimits, LargeCallsAtOnceShareOneMemoryBudget) {
  constexpr std::size_t kMiB = 1024 * 1024;
  CallMemoryBudget budget(16 * kMiB);
  BrowserApp app({}, budget);
  const std::string command =
      "POST /ipc/health_check HTTP/1.1\r\n" + host_line(app) + token_line(app);
  const auto call_of = [](std::size_t bytes) {
    return R"({"pad":")" + std::string(bytes - 10, ' ') + R"("})";
  };
  const std::string large = call_of(2 * kMiB);
  std::vector<RawConnection> arriving;
  for (int i = 0; i < 3; ++i) {
    arriving.emplace_back(app.port());
    arriving.back().send(command + "Content-Length: " + std::to_string(large.size()) + "\r\n\r\n" +
                         large.substr(0, large.size() / 2));
  }
  const auto give_up = std::chrono::steady_clock::now() + 60s;
  while (budget.in_use() < 3 * large.size() && std::chrono::steady_clock::now() < give_up) {
    std::this_thread::sleep_for(10ms);
  }
  ASSERT_GE(budget.in_use(), 3 * large.size());
  const std::string refused = call_of(11 * kMiB);
  const RawConnection over(app.port());
  over.send(command + "Content-Length: " + std::to_string(refused.size()) + "\r\n\r\n" + refused);
  const std::string answer = over.read_to_end();
  EXPECT_TRUE(answer.starts_with("HTTP/1.1 200 OK\r\n"));
  EXPECT_EQ(nlohmann::json::parse(answer.substr(answer.find("\r\n\r\n") + 4)),
            nlohmann::json({{"error", kCallMemoryFull}}));
  for (const RawConnection& call : arriving) {
    call.send(large.substr(large.size() / 2));
    const std::string reply = call.read_to_end();
    EXPECT_EQ(nlohmann::json::parse(reply.substr(reply.find("\r\n\r\n") + 4))["ok"]["status"],
              "ok");
  }
  EXPECT_EQ(budget.in_use(), 0u);
}

// A call waits for its command without a thread of the server: with more calls waiting on a feed
// that holds its answer than the server has request threads, every call has reached the feed and
// health_check is answered while they all still wait.
TEST(BrowserServerLimits, CallsWaitingOnTheirCommandsHoldNoRequestThread) {
  constexpr std::size_t kHeld = 12;
  BrowserApp app({.request_threads = 4});
  // Declared before the feed server, whose end lets the held calls go if the test stops early.
  std::vector<std::future<nlohmann::json>> analyses;
  ::kalvento::testing::FakeHttpServer feeds(kHeld + 4);
  feeds.route(
      {"GET", "/feed.xml"},
      ::kalvento::testing::FakeReply{
          200, "<Urunler><Urun><Ad>Kalem</Ad></Urun></Urunler>", {}, std::chrono::hours(1)});
  const nlohmann::json analysis = {{"request", {{"source_url", feeds.base_url() + "/feed.xml"}}}};
  for (std::size_t i = 0; i < kHeld; ++i) {
    analyses.push_back(std::async(std::launch::async, [&] {
      httplib::Client client = app.client();
      client.set_read_timeout(600, 0);
      auto response = client.Post("/ipc/analyze_xml_url", {{"X-Kalvento-Token", app.token()}},
                                  analysis.dump(), "application/json");
      return response ? nlohmann::json::parse(response->body) : nlohmann::json();
    }));
  }
  // Waits on the feed server's state; the bound only turns a stall into a failure.
  for (int tries = 0; tries < 600 && feeds.requests().size() < kHeld; ++tries) {
    std::this_thread::sleep_for(100ms);
  }
  ASSERT_EQ(feeds.requests().size(), kHeld);
  EXPECT_EQ(app.invoke("health_check")["ok"]["status"], "ok");
  for (auto& held : analyses) EXPECT_EQ(held.wait_for(0s), std::future_status::timeout);

  feeds.release_delayed();
  for (auto& held : analyses) EXPECT_TRUE(held.get().contains("ok"));
}

// Clients that send part of a head and stall; each one the server lets go connects again.
class SlowClients {
 public:
  SlowClients(int port, int count) : port_(port), count_(count), thread_([this] { run(); }) {}
  ~SlowClients() {
    stop_ = true;
    thread_.join();
  }

 private:
  RawConnection connect() const {
    RawConnection connection(port_);
    connection.send("GET / HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port_) + "\r\n");
    return connection;
  }

  void run() {
    std::vector<RawConnection> connections;
    for (int i = 0; i < count_; ++i) connections.push_back(connect());
    while (!stop_) {
      for (RawConnection& connection : connections) {
        if (connection.answered()) connection = connect();
      }
      std::this_thread::sleep_for(20ms);
    }
  }

  const int port_;
  const int count_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// Every client of the page is 127.0.0.1. However many connect at once, and however many slow
// ones keep reconnecting, every call is answered: past the connection bound new connections wait
// to be accepted, slow heads make way for them, and no call is accepted only to be reset.
TEST(BrowserServerLimits, ParallelClientsAreNeverReset) {
  const struct {
    const char* label;
    ServerLimits limits;
    int clients;
    int calls;
    int slow_clients;
  } cases[] = {
      {"many at once", {}, 96, 16, 0},
      {"while slow clients reconnect", {}, 6, 6, 200},
      {"past the connection bound", {.head_deadline = 1s, .max_connections = 16}, 8, 4, 48},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    BrowserApp app(c.limits);
    const SlowClients slow(app.port(), c.slow_clients);
    std::atomic<int> failed{0};
    std::vector<std::thread> clients;
    for (int k = 0; k < c.clients; ++k) {
      clients.emplace_back([&] {
        for (int i = 0; i < c.calls; ++i) {
          auto response = app.client().Post(
              "/ipc/health_check", {{"X-Kalvento-Token", app.token()}}, "{}", "application/json");
          if (!response || response->status != 200) ++failed;
        }
      });
    }
    for (std::thread& client : clients) client.join();
    EXPECT_EQ(failed, 0);
  }
}

}  // namespace
}  // namespace kalvento::platform
