/*
 * Checks what a page gets back over HTTP: command results, status codes for refused requests,
 * headers and bodies of served files, and pushed events. Each test builds its own BrowserApp, so
 * no state such as a token or port carries over from one test to the next. Most requests go
 * through an HTTP client library; where the exact bytes matter, raw_request writes the request by
 * hand and splits the answer, and has_header looks for a whole line in its head. The event test
 * alone adds a thread, which reads the stream while the test's own thread emits.
 */
#include "platform/browser_server.h"

#include <gtest/gtest.h>

#include <future>
#include <string>
#include <thread>

#include "platform/embedded_assets.h"
#include "support/browser_app.h"
#include "support/raw_connection.h"

namespace kalvento::platform {
namespace {

using testing::BrowserApp;
using testing::RawConnection;
using testing::script_bundle_path;

// The head holds the status line and the header lines, each still ended by CRLF; the body is
// whatever follows the blank line, with no decoding applied.
struct RawAnswer {
  std::string head;
  std::string body;
};

// The caller's headers must each end in CRLF, since the blank line is added right after them.
// Nothing here declares the body's length, so a request with a body has to bring its own
// Content-Length.
RawAnswer raw_request(const BrowserApp& app, const std::string& request_line,
                      const std::string& headers, const std::string& body = {}) {
  const RawConnection connection(app.port());
  connection.send(request_line + "\r\nHost: 127.0.0.1:" + std::to_string(app.port()) + "\r\n" +
                  headers + "\r\n" + body);
  const std::string answer = connection.read_to_end();
  const auto end = answer.find("\r\n\r\n");
  // Without a blank line everything received counts as head, so a failed check still has the text
  // to look at.
  if (end == std::string::npos) return {answer, {}};
  // Keeps the CRLF of the last header line, which has_header needs to match that line, and skips
  // the blank line. For "A\r\nB: 1\r\n\r\nhi" the end is found at 7: the head is the first 9
  // characters and the body starts at 11.
  return {answer.substr(0, end + 2), answer.substr(end + 4)};
}

// Matches a complete line, including its case and value. The CRLF required in front means the
// status line can never match.
bool has_header(const RawAnswer& answer, const std::string& line) {
  return answer.head.find("\r\n" + line + "\r\n") != std::string::npos;
}

TEST(BrowserServer, AnswersCommandsWithOkOrError) {
  BrowserApp app;
  // Comparing the dumped text also pins down key order and spacing.
  EXPECT_EQ(app.invoke("health_check").dump(),
            R"({"ok":{"app":"kalvento-desktop","status":"ok"}})");
  EXPECT_EQ(app.invoke("no_such_command"),
            nlohmann::json({{"error", "command no_such_command not found"}}));
  auto client = app.client();
  // A lone brace is unfinished JSON. The failure is reported in the body's "error" while the HTTP
  // status stays 200, just as for a command's own errors.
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
  // The prefix case sends the first 16 characters of the real token, so a comparison that stops at
  // the shorter text would fail here. The last three cases carry the right token, so their result
  // depends on the Host header alone: both name and port must fit, and localhost is accepted
  // beside 127.0.0.1.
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
  // The host rule covers pages too, not just commands.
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
  EXPECT_EQ(index->get_header_value("X-Content-Type-Options"), "nosniff");
  auto icon = app.client().Get("/favicon.png");
  ASSERT_TRUE(icon);
  EXPECT_EQ(icon->get_header_value("Content-Type"), "image/png");
  auto missing = app.client().Get("/nothing-here.js");
  ASSERT_TRUE(missing);
  EXPECT_EQ(missing->status, 404);
  EXPECT_EQ(missing->get_header_value("X-Content-Type-Options"), "nosniff");
}

// On the loopback compression saves nothing and costs much: whatever the client offers, answers go
// out as they are, and an embedded file goes out as it is stored, in Brotli, to a client that
// takes Brotli, else decompressed.
TEST(BrowserServer, SendsAnswersUncompressedAndFilesAsStored) {
  BrowserApp app;
  // As in the program, the start page wears the running profile's theme.
  app.server().set_theme_source([] { return std::string("rose"); });
  const std::string bundle = script_bundle_path();
  // The lookup below is dereferenced unchecked, so an empty path has to end the test here.
  ASSERT_FALSE(bundle.empty());
  const EmbeddedAsset& stored = *find_asset(bundle);
  const std::string browser = "Accept-Encoding: gzip, deflate, br, zstd\r\n";
  const struct {
    const char* label;
    std::string accept_encoding;
    bool brotli;
  } files[] = {
      {"a browser", browser, true},
      {"no preference", "", false},
      {"no Brotli", "Accept-Encoding: gzip, deflate\r\n", false},
      {"Brotli refused", "Accept-Encoding: gzip, br;q=0\r\n", false},
  };
  for (const auto& c : files) {
    SCOPED_TRACE(c.label);
    const RawAnswer answer = raw_request(app, "GET " + bundle + " HTTP/1.1", c.accept_encoding);
    EXPECT_TRUE(answer.head.starts_with("HTTP/1.1 200 OK\r\n"));
    EXPECT_TRUE(has_header(answer, "Content-Type: text/javascript; charset=utf-8"));
    // Expected in the decompressed cases as well: one path has two possible bodies, and a cache
    // must tell them apart by what the client accepts.
    EXPECT_TRUE(has_header(answer, "Vary: Accept-Encoding"));
    EXPECT_EQ(has_header(answer, "Content-Encoding: br"), c.brotli);
    EXPECT_EQ(answer.body, c.brotli ? stored.compressed() : stored.bytes());
  }

  const std::string token = "X-Kalvento-Token: " + app.token() + "\r\n";
  const struct {
    const char* label;
    std::string request_line;
    std::string headers;
    std::string body;
    const char* starts;
  } answers[] = {
      {"a command", "POST /ipc/health_check HTTP/1.1", token + "Content-Length: 2\r\n", "{}",
       R"({"ok":{"app":"kalvento-desktop","status":"ok"}})"},
      {"the start page", "GET /?token=" + app.token() + " HTTP/1.1", "", "", "<!doctype html>"},
      {"a missing file", "GET /missing.js HTTP/1.1", "", "", "not found"},
  };
  for (const auto& c : answers) {
    SCOPED_TRACE(c.label);
    const RawAnswer answer = raw_request(app, c.request_line, browser + c.headers, c.body);
    // Looks for the header's name alone, so any encoding fails the check, not just Brotli.
    EXPECT_EQ(answer.head.find("Content-Encoding"), std::string::npos);
    EXPECT_TRUE(answer.body.starts_with(c.starts)) << answer.body.substr(0, 80);
  }
}

TEST(BrowserServer, DeliversEventsOverServerSentEvents) {
  BrowserApp app;
  std::promise<std::string> received;
  auto received_text = received.get_future();
  // The stream text and the done flag belong to this thread; only the finished text crosses over,
  // through the promise.
  std::thread listener([&] {
    std::string stream;
    bool done = false;
    app.client().Get("/events?token=" + app.token(), [&](const char* data, std::size_t size) {
      stream.append(data, size);
      // Data may arrive in pieces, so the text is gathered until a blank line follows the first
      // "event:". With ": hi\n\nevent: x\n" the earlier blank line does not count, and reading
      // goes on.
      if (!done && stream.find("\n\n", stream.find("event:")) != std::string::npos &&
          stream.find("event:") != std::string::npos) {
        done = true;
        received.set_value(stream);
        // Returning false makes the client drop the request; the stream has no need to end by
        // itself for the thread to finish.
        return false;
      }
      return true;
    });
    // A stream that ends early still hands over what came, so the check fails on its text instead
    // of waiting out the time. The flag keeps the promise from being set twice, which would throw.
    if (!done) received.set_value(stream);
  });
  // The ordered type keeps "stage" before "count", as the expected text has them; plain json would
  // sort the keys.
  app.server().emit("marketplace-orders-import-progress",
                    nlohmann::ordered_json{{"stage", "fetch"}, {"count", 3}});
  ASSERT_EQ(received_text.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  EXPECT_NE(received_text.get().find("event: marketplace-orders-import-progress\n"
                                     "data: {\"stage\":\"fetch\",\"count\":3}\n\n"),
            std::string::npos);
  listener.join();
}

}  // namespace
}  // namespace kalvento::platform
