#include "core/shared/http_client.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "core/shared/http_failure_text.h"
#include "core/shared/http_status.h"
#include "fakes/cut_off_http_server.h"
#include "fakes/fake_http_server.h"

namespace kalvento::core::shared {
namespace {

using ::testing::HasSubstr;
using ::testing::IsEmpty;

TEST(HttpClientTest, SendsTheRequestAsGivenAndAnswersTheReplyWhateverItsStatus) {
  kalvento::testing::FakeHttpServer server;
  server.reply_with(418, "short and stout");
  const std::string body("\x00\x01\xff binary", 10);

  const HttpResponse response =
      send_http_request({.method = HttpMethod::Put,
                         .url = server.base_url() + "/zone/a.png",
                         .headers = {{"AccessKey", "secret"}, {"Content-Type", "image/png"}},
                         .body = body,
                         .credentials = Credentials::Carried});

  EXPECT_EQ(response.status, 418);
  EXPECT_EQ(response.body, "short and stout");
  const auto requests = server.requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "PUT");
  EXPECT_EQ(requests[0].path, "/zone/a.png");
  EXPECT_EQ(requests[0].header("AccessKey"), "secret");
  EXPECT_EQ(requests[0].header("Content-Type"), "image/png");
  EXPECT_EQ(requests[0].header("Expect"), "<absent>");
  EXPECT_EQ(requests[0].body, body);
}

TEST(HttpClientTest, AddsNoContentTypeOfItsOwnAndFollowsNoRedirect) {
  kalvento::testing::FakeHttpServer server;
  server.reply_with(302, "", {{"Location", server.base_url() + "/elsewhere"}});

  const HttpResponse response = send_http_request(
      {.method = HttpMethod::Post, .url = server.base_url() + "/first", .body = "{}"});

  EXPECT_EQ(response.status, 302);
  const auto requests = server.requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].path, "/first");
  EXPECT_EQ(requests[0].header("Content-Type"), "<absent>");
}

TEST(HttpClientTest, RefusesWhatMustNotBeSentBeforeAnythingLeaves) {
  kalvento::testing::FakeHttpServer server;
  struct Case {
    const char* name;
    HttpRequest request;
    const char* error;
  };
  const Case cases[] = {
      {"file scheme", {.url = "file:///etc/passwd"}, kUnsupportedSchemeText},
      {"ftp scheme", {.url = "ftp://127.0.0.1/x"}, kUnsupportedSchemeText},
      {"user in URL", {.url = "http://user:pass@127.0.0.1:1/x"}, kCredentialsInUrlText},
      {"secret over plain http to another host",
       {.url = "http://example.invalid/x", .credentials = Credentials::Carried},
       kPlainHttpCredentialsText},
      {"basic credentials over plain http to another host",
       {.url = "http://example.invalid/x", .basic_auth = HttpRequest::BasicAuth{"user", "pass"}},
       kPlainHttpCredentialsText},
      {"line break in a header value",
       {.url = server.base_url() + "/x", .headers = {{"AccessKey", "k\r\nX-Injected: 1"}}},
       "invalid request header AccessKey"},
      {"colon in a header name",
       {.url = server.base_url() + "/x", .headers = {{"Bad:Name", "v"}}},
       "invalid request header name"},
  };
  for (const Case& c : cases) {
    try {
      send_http_request(c.request);
      ADD_FAILURE() << c.name << ": sent";
    } catch (const HttpError& error) {
      EXPECT_STREQ(error.what(), c.error) << c.name;
    }
  }
  EXPECT_THAT(server.requests(), IsEmpty());
}

// The failures a user meets most are told in Turkish, naming the host; the rest keep libcurl's
// own description.
TEST(HttpClientTest, CommonTransportFailuresAreToldInTheUsersWords) {
  std::string gone_url;
  {
    kalvento::testing::FakeHttpServer gone;
    gone_url = gone.base_url() + "/x";
  }
  kalvento::testing::FakeHttpServer plain;
  kalvento::testing::CutOffHttpServer stalled(kalvento::testing::AfterHead::Stall);
  const std::string plain_as_tls = "https" + plain.base_url().substr(4) + "/x";
  struct Case {
    const char* name;
    HttpRequest request;
    const char* error;
    bool answer_began;
  };
  const Case cases[] = {
      {"refused",
       {.url = gone_url},
       "bağlantı kurulamadı: 127.0.0.1 sunucusu bağlantıyı reddetti veya erişilemiyor",
       false},
      {"TLS to a plain server",
       {.url = plain_as_tls},
       "127.0.0.1 sunucusuyla güvenli bağlantı (TLS) kurulamadı",
       false},
      {"stalled answer",
       {.url = stalled.base_url() + "/x", .total_timeout = std::chrono::milliseconds(300)},
       "zaman aşımı: 127.0.0.1 sunucusundan gelen yanıt 300 milisaniye içinde tamamlanmadı",
       true},
  };
  for (const Case& c : cases) {
    try {
      send_http_request(c.request);
      ADD_FAILURE() << c.name << ": answered";
    } catch (const HttpError& error) {
      EXPECT_STREQ(error.what(), c.error) << c.name;
      EXPECT_EQ(dynamic_cast<const HttpResponseError*>(&error) != nullptr, c.answer_began)
          << c.name;
    }
  }
}

TEST(HttpClientTest, AnAnswerCutOffAfterItsHeadIsAResponseError) {
  kalvento::testing::CutOffHttpServer server;
  try {
    send_http_request({.url = server.base_url() + "/x"});
    ADD_FAILURE() << "answered";
  } catch (const HttpResponseError& error) {
    EXPECT_STREQ(error.what(),
                 "yanıt yarıda kesildi: 127.0.0.1 sunucusu yanıtın tamamını göndermeden "
                 "bağlantıyı kapattı");
  }
}

TEST(HttpClientTest, ALongerAnswerThanAllowedFails) {
  kalvento::testing::FakeHttpServer server;
  server.reply_with(200, std::string(2048, 'x'));
  try {
    send_http_request({.url = server.base_url() + "/big", .max_response_bytes = 1024});
    ADD_FAILURE() << "answered";
  } catch (const HttpResponseError& error) {
    EXPECT_STREQ(error.what(), "response body exceeds 1024 bytes");
  }
}

TEST(HttpClientTest, ABodySinkTakesTheBodyAsItArrivesAndCanStopQuietly) {
  kalvento::testing::FakeHttpServer server;
  server.reply_with(201, std::string(300000, 'x'));
  std::string received;
  long seen_status = 0;
  const HttpResponse whole =
      send_http_request({.url = server.base_url() + "/feed",
                         .max_response_bytes = 10,
                         .body_sink = [&](long status, std::string_view piece) {
                           seen_status = status;
                           received.append(piece);
                           return BodyFlow::Continue;
                         }});
  EXPECT_EQ(whole.status, 201);
  EXPECT_EQ(seen_status, 201);
  EXPECT_EQ(received.size(), 300000u) << "the sink has no size limit of its own";
  EXPECT_THAT(whole.body, IsEmpty());

  int pieces = 0;
  const HttpResponse stopped = send_http_request(
      {.url = server.base_url() + "/feed", .body_sink = [&](long, std::string_view) {
         ++pieces;
         return BodyFlow::Stop;
       }});
  EXPECT_EQ(stopped.status, 201);
  EXPECT_EQ(pieces, 1);

  try {
    send_http_request(
        {.url = server.base_url() + "/feed", .body_sink = [](long, std::string_view) -> BodyFlow {
           throw std::runtime_error("disk full");
         }});
    ADD_FAILURE() << "answered";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "disk full");
  }
}

TEST(HttpClientTest, FollowsRedirectsOnlyUpToTheLimitAndNeverWithCredentials) {
  kalvento::testing::FakeHttpServer server;
  server.route({"GET", "/end"}, {200, "arrived"});
  for (int hop = 0; hop < 4; ++hop) {
    server.route({"GET", "/hop/" + std::to_string(hop)},
                 {302, "", {{"Location", hop == 0 ? "/end" : "/hop/" + std::to_string(hop - 1)}}});
  }

  const HttpResponse followed =
      send_http_request({.url = server.base_url() + "/hop/2", .max_redirects = 3});
  EXPECT_EQ(followed.status, 200);
  EXPECT_EQ(followed.body, "arrived");

  try {
    send_http_request({.url = server.base_url() + "/hop/3", .max_redirects = 3});
    ADD_FAILURE() << "followed a fifth answer";
  } catch (const HttpError& error) {
    EXPECT_STREQ(error.what(),
                 "çok fazla yönlendirme: 3 yönlendirmeden sonra adres hâlâ başka bir adrese "
                 "gösteriyor");
  }

  const std::size_t sent = server.requests().size();
  const HttpRequest carrying[] = {
      {.url = server.base_url() + "/hop/0",
       .credentials = Credentials::Carried,
       .max_redirects = 1},
      {.url = server.base_url() + "/hop/0", .basic_auth = {{"u", "p"}}, .max_redirects = 1},
  };
  for (const HttpRequest& request : carrying) {
    try {
      send_http_request(request);
      ADD_FAILURE() << "sent";
    } catch (const HttpError& error) {
      EXPECT_STREQ(error.what(), "a request that carries credentials follows no redirect");
    }
  }
  EXPECT_EQ(server.requests().size(), sent);
}

TEST(HttpClientTest, APoolServesManyThreadsOnFewConnections) {
  kalvento::testing::FakeHttpServer server;
  server.reply_with(200, "ok");
  const HttpConnectionPool pool;
  std::vector<std::thread> threads;
  std::atomic<int> answered = 0;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 5; ++i) {
        if (pool.send({.url = server.base_url() + "/x"}).body == "ok") ++answered;
      }
    });
  }
  for (auto& thread : threads) thread.join();

  EXPECT_EQ(answered, 20);
  std::set<int> connections;
  for (const auto& request : server.requests()) connections.insert(request.remote_port);
  // A fresh connection for each request would make twenty.
  EXPECT_LT(connections.size(), 10u);
}

TEST(HttpClientTest, StatusTextCarriesTheStandardReasonPhrase) {
  EXPECT_EQ(http_status_text(401), "401 Unauthorized");
  EXPECT_EQ(http_status_text(503), "503 Service Unavailable");
  EXPECT_EQ(http_status_text(599), "599");
}

TEST(HttpClientTest, PathSegmentsCannotAddClimbOrEndThePath) {
  const std::pair<const char*, const char*> cases[] = {
      {"my-zone_1.x~", "my-zone_1.x~"},
      {"a/b", "a%2Fb"},
      {"..", "%2E%2E"},
      {".", "%2E"},
      {"a..b", "a..b"},
      {"z?q=1#f", "z%3Fq%3D1%23f"},
      {"boş alan", "bo%C5%9F%20alan"},
      {"%2e", "%252e"},
  };
  for (const auto& [text, segment] : cases) EXPECT_EQ(url_path_segment(text), segment) << text;
}

}  // namespace
}  // namespace kalvento::core::shared
