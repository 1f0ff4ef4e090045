/*
 * Runs the marketplace HTTP client against small local servers and checks both directions: what a
 * request carries and what the caller gets back. A server is first told its replies, then called
 * through the client, and afterwards asked for the requests it recorded. Good answers come back as
 * parsed JSON or as a count, while failures surface as user-facing texts whose opening words tell
 * the stages apart: sending, reading the answer, its status, or parsing its JSON.
 */
#include "core/marketplaces/marketplace_http_client.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "fakes/cut_off_http_server.h"
#include "fakes/fake_http_server.h"
#include "support/user_error_text.h"

namespace kalvento::core::marketplaces {
namespace {

using kalvento::testing::FakeHttpServer;
using kalvento::testing::FakeReply;
using kalvento::testing::user_error_text;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// The placeholder must be filled in before sending; the test below expects 123 in its place and
// the query string unchanged.
constexpr const char* kApprovedPath =
    "/integration/product/sellers/{supplierId}/products/approved?page=0&size=1";

TEST(MarketplaceHttpClientTest, GetJsonSendsTheMarketplaceHeadersAndAnswersTheJson) {
  FakeHttpServer server;
  server.reply_with(200, R"({"totalElements":3})");
  const MarketplaceHttpClient client;

  // The base ends in a slash and the path starts with one, yet the recorded target has a single
  // slash between them. The supplier id and credentials are padded with blanks to show that they
  // are trimmed before they reach the URL, the User-Agent and the Basic header.
  const nlohmann::json answer =
      client.get_json(server.base_url() + "/", kApprovedPath, std::string(" 123 "),
                      std::string("basic"), {" user ", " pass ", std::nullopt});
  // Without a supplier id the default User-Agent stays. This call goes through the same client
  // object on purpose: the port comparison at the end depends on it.
  client.get_json(server.base_url(), "/plain", std::nullopt, std::string("bearer"),
                  {std::nullopt, std::nullopt, "tok"});

  EXPECT_EQ(answer["totalElements"], 3);
  const auto requests = server.requests();
  // This has to be an ASSERT, since the lines below index into the list and would read past its
  // end if a request were missing.
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].method, "GET");
  EXPECT_EQ(requests[0].target, "/integration/product/sellers/123/products/approved?page=0&size=1");
  EXPECT_EQ(requests[0].header("Authorization"), "Basic dXNlcjpwYXNz");  // user:pass
  EXPECT_EQ(requests[0].header("User-Agent"), "123 - SelfIntegration");
  EXPECT_EQ(requests[0].header("Accept"), "application/json");
  EXPECT_EQ(requests[1].header("Authorization"), "Bearer tok");
  EXPECT_EQ(requests[1].header("User-Agent"), "KalventoDesktop/0.1");
  // One client keeps its connection open for the next request.
  EXPECT_EQ(requests[0].remote_port, requests[1].remote_port);
}

TEST(MarketplaceHttpClientTest, EveryFailureOfGetJsonIsItsOwnText) {
  FakeHttpServer server;
  // The body is far longer than the error text may quote, so the expected message holds its first
  // 500 characters followed by "...".
  server.route({"GET", "/unauthorized"}, FakeReply{401, std::string(2000, 'x')});
  server.route({"GET", "/empty"}, FakeReply{200, ""});
  // 599 has no registered reason phrase, so the message must fall back to a placeholder instead of
  // leaving the reason empty.
  server.route({"GET", "/odd"}, FakeReply{599, "{}"});
  server.route({"GET", "/stalled"}, FakeReply{200, "{}", {}, std::chrono::seconds(5)});
  kalvento::testing::CutOffHttpServer cut_off;
  // Only the stalled answer meets the short deadline: on a busy machine the others may take
  // longer than it to arrive, and they must fail for their own reasons.
  const MarketplaceHttpClient client;
  // The deadline of 200 ms is well below the five seconds of the stalled reply, so the timeout
  // comes first and the test does not wait for the answer.
  const MarketplaceHttpClient impatient_client(std::chrono::milliseconds(200));
  const auto get_with = [](const MarketplaceHttpClient& with, const std::string& base,
                           const char* path) {
    return user_error_text(
        [&] { with.get_json(base, path, std::nullopt, std::nullopt, MarketplaceCredentials{}); });
  };
  const auto get = [&](const std::string& base, const char* path) {
    return get_with(client, base, path);
  };

  EXPECT_EQ(get(server.base_url(), "/unauthorized"),
            "Pazaryeri HTTP istegi hata dondu: 401 Unauthorized. Govde: " + std::string(500, 'x') +
                "...");
  // Only the prefix is compared, because the rest of the message is the detail of the parse
  // failure.
  EXPECT_THAT(get(server.base_url(), "/empty"),
              StartsWith("Pazaryeri JSON cevabi parse edilemedi: "));
  EXPECT_EQ(get(server.base_url(), "/odd"),
            "Pazaryeri HTTP istegi hata dondu: 599 <unknown status code>. Govde: {}");
  EXPECT_THAT(get_with(impatient_client, server.base_url(), "/stalled"),
              AllOf(StartsWith("Pazaryeri HTTP istegi basarisiz: "), HasSubstr("zaman aşımı")));
  EXPECT_THAT(get(cut_off.base_url(), "/x"), StartsWith("Pazaryeri HTTP cevabi okunamadi: "));
  // Leaves just host and port. The server is running and would answer, so the failure comes from
  // the missing scheme alone.
  const std::string without_scheme = server.base_url().substr(std::string("http://").size());
  EXPECT_THAT(get(without_scheme, "/empty"), StartsWith("Pazaryeri HTTP istegi basarisiz: "));
  EXPECT_EQ(get(" ", "/x"), "base_url bos olamaz.");
}

// All three ways of authenticating must be refused before anything is sent. The host lies under
// the reserved .invalid domain, which does not resolve, so a client that tried to connect first
// would report a different error than the one expected here.
TEST(MarketplaceHttpClientTest, CredentialsNeverGoOverPlainHttpToAnotherMachine) {
  const MarketplaceHttpClient client;
  for (const char* auth_type : {"basic", "bearer", "api-key-header"}) {
    EXPECT_EQ(user_error_text([&] {
                client.get_json("http://marketplace.example.invalid", "/x", std::nullopt,
                                std::string(auth_type), {"key", "secret", "token"});
              }),
              "Pazaryeri HTTP istegi basarisiz: kimlik bilgileri şifresiz http ile yalnızca bu "
              "bilgisayara gönderilir; adres https ile başlamalı")
        << auth_type;
  }
}

TEST(MarketplaceHttpClientTest, TheApprovedListingCountIsTheFirstUsableTotal) {
  FakeHttpServer server;
  const MarketplaceHttpClient client;
  // The totals are tried in order and unusable ones are passed over: 1.5 is no whole number and
  // "x" no number at all, so the second case ends at total and gives 4. Digits in a string do
  // count, as "17" shows. A negative total, a missing one and an answer that is not an object all
  // give 0 instead of an error.
  const struct {
    const char* answer;
    std::uint64_t count;
  } cases[] = {
      {R"({"totalElements":"17"})", 17},
      {R"({"totalElements":1.5,"total_elements":"x","total":4})", 4},
      {R"({"total":-3})", 0},
      {R"({})", 0},
      {R"([1,2])", 0},
  };
  for (const auto& c : cases) {
    server.reply_with(200, c.answer);
    EXPECT_EQ(client.fetch_trendyol_product_count_with_status(server.base_url(), "55", std::nullopt,
                                                              {}, std::nullopt),
              c.count)
        << c.answer;
  }
  // A status is appended as a further query parameter. The recorded target is what matters here,
  // so the returned count is ignored.
  client.fetch_trendyol_product_count_with_status(server.base_url(), "55", std::nullopt, {},
                                                  std::string("onSale"));
  EXPECT_EQ(server.requests().back().target,
            "/integration/product/sellers/55/products/approved?page=0&size=1&status=onSale");
  // A supplier id with path characters could lead the request to another seller's address, so it
  // is refused instead of being encoded.
  EXPECT_EQ(user_error_text([&] {
              client.fetch_trendyol_product_count_with_status(server.base_url(), "5/../6",
                                                              std::nullopt, {}, std::nullopt);
            }),
            "supplier_id yalnızca rakamlardan oluşmalı.");
}

}  // namespace
}  // namespace kalvento::core::marketplaces
