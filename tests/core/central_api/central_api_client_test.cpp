/*
 * Checks how the client builds addresses, what it sends and how it reads answers, using a local
 * server that gives a prepared reply and records the requests it receives. A call either returns
 * parsed data or throws a UserError, and failure_of turns the second case into a text that can be
 * compared. A base URL is normalized, its scheme is checked and the path appended, and then the
 * JSON envelope of the answer decides the outcome. Each reply has to be set before the call that
 * is to receive it.
 */
#include "core/central_api/central_api_client.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "fakes/cut_off_http_server.h"
#include "fakes/fake_http_server.h"
#include "platform/user_error.h"

namespace kalvento::core::central_api {
namespace {

using testing::FakeHttpServer;
using ::testing::StartsWith;

// Catches UserError only. Any other exception passes through and fails the test, so a wrong error
// type is not mistaken for an expected failure.
template <typename Action>
std::string failure_of(Action action) {
  try {
    action();
  } catch (const UserError& error) {
    return error.what();
  }
  return "<succeeded>";
}

// Details about the cause follow this prefix, so tests compare only the beginning.
constexpr const char* kReadFailure = "Merkez API yanıtı okunamadı: ";

TEST(CentralApiClientTest, NormalizesTheBaseUrlOrFallsBackToTheDefault) {
  struct Case {
    std::optional<std::string> given;
    std::string expected;
  };
  const Case cases[] = {
      {std::nullopt, kDefaultCentralApiBaseUrl},
      {"", kDefaultCentralApiBaseUrl},
      {" \t\u00a0", kDefaultCentralApiBaseUrl},
      {"///", kDefaultCentralApiBaseUrl},
      {"  https://merkez.example/api///  ", "https://merkez.example/api"},
      {"http://127.0.0.1:8080", "http://127.0.0.1:8080"},
      {"https://", "https:"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(normalize_base_url(c.given), c.expected) << c.given.value_or("<absent>");
  }
}

TEST(CentralApiClientTest, AcceptsOnlyLowerCaseHttpAndHttpsSchemes) {
  // The slash at the end is removed before the path is added, so only one stands between them.
  EXPECT_EQ(endpoint("http://127.0.0.1:9/", "/auth/login"), "http://127.0.0.1:9/auth/login");
  EXPECT_EQ(endpoint(std::nullopt, "/account/me"),
            std::string(kDefaultCentralApiBaseUrl) + "/account/me");
  for (const char* refused :
       {"HTTPS://merkez.example", "ftp://merkez.example", "https://", "merkez.example"}) {
    EXPECT_EQ(failure_of([&] { endpoint(refused, "/auth/login"); }),
              "Merkez API adresi http veya https ile başlamalı.")
        << refused;
  }
}

TEST(CentralApiClientTest, SignInPostsExactlyTheThreeKeysBelowThePathPrefix) {
  FakeHttpServer server;
  // Also carries a null error and an unknown key with nested content; neither may disturb the
  // reading.
  server.reply_with(200, R"({"ok":true,"error":null,"token":"tok-1","extra":[1,{"a":2}],
                             "user":{"id":7,"email":"a@b.c","name":"Ada","status":"active"}})");
  // Blanks and slashes around the base URL go but its "/v1" stays. The password keeps its blanks,
  // since they may belong to it.
  const AuthData auth =
      login("  " + server.base_url() + "/v1///  ", "a@b.c", " gizli ", kCentralDeviceName);

  EXPECT_EQ(auth.token, "tok-1");
  // Checked first because reading an empty optional below would be undefined.
  ASSERT_TRUE(auth.user);
  EXPECT_EQ(auth.user->name, "Ada");
  const auto requests = server.requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "POST");
  EXPECT_EQ(requests[0].path, "/v1/auth/login");
  EXPECT_EQ(requests[0].header("Content-Type"), "application/json");
  // header answers "<absent>" for a header that was not sent: the client does not name itself, and
  // a sign-in has no token to send yet.
  EXPECT_EQ(requests[0].header("User-Agent"), "<absent>");
  EXPECT_EQ(requests[0].header("Authorization"), "<absent>");
  // Compared as text, so the order of the keys is fixed too, and no further key may slip in.
  EXPECT_EQ(requests[0].body,
            R"({"email":"a@b.c","password":" gizli ","device_name":"Kalvento Desktop"})");
}

TEST(CentralApiClientTest, RegistrationPostsTheFourKeys) {
  FakeHttpServer server;
  // A status of 201 and an answer without a user are both accepted; the token is enough.
  server.reply_with(201, R"({"ok":true,"token":"tok-2"})");
  EXPECT_EQ(register_account(server.base_url(), "Ada", "a@b.c", "pw", kCentralDeviceName).token,
            "tok-2");
  const auto requests = server.requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].path, "/auth/register");
  EXPECT_EQ(requests[0].body,
            R"({"name":"Ada","email":"a@b.c","password":"pw","device_name":"Kalvento Desktop"})");
}

TEST(CentralApiClientTest, AccountSendsTheBearerTokenAndReadsUserAndMembership) {
  FakeHttpServer server;
  // The membership id is the largest signed 64-bit number. A reader that went through a double,
  // exact only up to 2^53, would change it.
  server.reply_with(200, R"({"ok":true,
      "user":{"id":7,"email":"a@b.c","name":"Ada","status":"active"},
      "membership":{"id":9223372036854775807,"account_code":"M-1","status":"trial"}})");
  const CentralAccount result = account(server.base_url(), "tok-1");
  EXPECT_EQ(result.user.email, "a@b.c");
  EXPECT_EQ(result.membership.id, 9223372036854775807);
  EXPECT_EQ(result.membership.status, "trial");
  const auto requests = server.requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "GET");
  EXPECT_EQ(requests[0].path, "/account/me");
  EXPECT_EQ(requests[0].header("Authorization"), "Bearer tok-1");
  EXPECT_EQ(requests[0].body, "");
}

TEST(CentralApiClientTest, TheEnvelopeAloneDecidesWhateverTheStatus) {
  struct Case {
    int status;
    std::string body;
    std::string expected;  // a failure text, or its beginning when it ends in ": "
  };
  // An error text is passed on as it is, even an empty one; if it is missing or null, a general
  // text takes its place. The token is required even when ok is false, so the 401 without one is
  // unreadable. A repeated known key, a user without status, a fractional id and an array around
  // the object are unreadable as well.
  const Case cases[] = {
      {401, R"({"ok":false,"error":"E-posta veya şifre hatalı.","token":""})",
       "E-posta veya şifre hatalı."},
      {500, R"({"ok":false,"error":"","token":""})", ""},
      {200, R"({"ok":false,"token":"t"})", "Merkez API işlemi başarısız."},
      {200, R"({"ok":false,"error":null,"token":"t"})", "Merkez API işlemi başarısız."},
      {200, R"({"ok":true})", kReadFailure},
      {401, R"({"ok":false,"error":"Yetkisiz"})", kReadFailure},
      {200, R"({"token":"t"})", kReadFailure},
      {200, R"({"ok":"true","token":"t"})", kReadFailure},
      {200, R"({"ok":true,"token":"a","token":"b"})", kReadFailure},
      {200, R"({"ok":true,"token":"t","user":{"id":1,"email":"e","name":"n"}})", kReadFailure},
      {200, R"({"ok":true,"token":"t","user":{"id":1.5,"email":"e","name":"n","status":"s"}})",
       kReadFailure},
      {200, R"([{"ok":true,"token":"t"}])", kReadFailure},
      {502, "<html>Bad Gateway</html>", kReadFailure},
      {200, "", kReadFailure},
  };
  FakeHttpServer server;
  for (const Case& c : cases) {
    // Replaces the reply of the previous case, so one server serves the whole table.
    server.reply_with(c.status, c.body);
    const std::string text =
        failure_of([&] { login(server.base_url(), "a@b.c", "pw", kCentralDeviceName); });
    // A trailing ": " marks a prefix. The empty expected text lacks it and is therefore compared
    // exactly; as a prefix it would match everything.
    if (c.expected.ends_with(": ")) {
      EXPECT_THAT(text, StartsWith(c.expected)) << c.body;
    } else {
      EXPECT_EQ(text, c.expected) << c.body;
    }
  }
}

TEST(CentralApiClientTest, DuplicatesOfUnknownKeysAreIgnored) {
  FakeHttpServer server;
  // Only repeats of keys the client reads are refused; "x" is not one of them. A null user counts
  // as no user.
  server.reply_with(200, R"({"ok":true,"token":"t","x":1,"x":2,"user":null})");
  EXPECT_EQ(login(server.base_url(), "a@b.c", "pw", kCentralDeviceName).token, "t");
}

TEST(CentralApiClientTest, AnUnreachableServiceIsAConnectionFailure) {
  // Declared outside the block, because the address has to outlive the server. The server is gone
  // when the block ends, so nothing answers there any more.
  std::string base_url;
  {
    FakeHttpServer gone;
    base_url = gone.base_url();
  }
  EXPECT_THAT(failure_of([&] { app_version(base_url, kCentralAppPlatform); }),
              StartsWith("Merkez API bağlantı hatası: "));
}

TEST(CentralApiClientTest, AnAnswerCutOffAfterItsHeadCannotBeRead) {
  testing::CutOffHttpServer server;
  // The head did arrive, so this counts as an unreadable answer and not as a connection failure.
  EXPECT_THAT(failure_of([&] { account(server.base_url(), "tok-1"); }), StartsWith(kReadFailure));
}

TEST(CentralApiClientTest, SecretsNeverTravelOverPlainHttpToAnotherMachine) {
  // Refused before any name is looked up or any connection is made.
  const std::string text =
      failure_of([] { login("http://merkez.invalid", "a@b.c", "pw", kCentralDeviceName); });
  EXPECT_THAT(text, StartsWith("Merkez API bağlantı hatası: "));
  // The failure text is made to be shown, so it must not contain the password.
  EXPECT_EQ(text.find("pw"), std::string::npos);
  // The same rule holds for the bearer token, not only for passwords.
  EXPECT_THAT(failure_of([] { account("http://merkez.invalid", "tok-1"); }),
              StartsWith("Merkez API bağlantı hatası: "));
}

TEST(CentralApiClientTest, ReadsTheNewestReleaseForThePlatform) {
  // When readable is false the call has to fail, and latest is not looked at.
  struct Case {
    std::string body;
    std::optional<std::string> latest;  // the release written back, or none
    bool readable = true;
  };
  // A missing version and a null one both mean that there is no release. Optional texts absent
  // from the answer are written back as null, in a fixed key order whatever order they came in.
  // The flags must be numbers that fit: true is refused, and so is 18446744073709551615, which
  // exceeds a signed 64-bit integer and must not wrap to -1.
  const Case cases[] = {
      {R"({"ok":true,"version":null})", std::nullopt},
      {R"({"ok":true})", std::nullopt},
      {R"({"ok":true,"version":{"created_at":"c","is_active":0,"is_required":1,"platform":"win",
           "version":"1.0.0","id":3}})",
       R"({"id":3,"version":"1.0.0","platform":"win","download_url":null,"sha256":null,)"
       R"("notes":null,"is_required":1,"is_active":0,"released_at":null,"created_at":"c"})"},
      {R"({"ok":true,"version":{"id":3,"version":"1.0.0","platform":"macos","download_url":"d",
           "sha256":"s","notes":"n","is_required":0,"is_active":1,"released_at":"r",
           "created_at":"c"}})",
       R"({"id":3,"version":"1.0.0","platform":"macos","download_url":"d","sha256":"s",)"
       R"("notes":"n","is_required":0,"is_active":1,"released_at":"r","created_at":"c"})"},
      {R"({"ok":true,"version":{"id":3,"version":"1.0.0","platform":"macos","is_required":true,
           "is_active":1,"created_at":"c"}})",
       std::nullopt, false},
      {R"({"ok":true,"version":{"id":3,"version":"1.0.0","platform":"macos",
           "is_required":18446744073709551615,"is_active":1,"created_at":"c"}})",
       std::nullopt, false},
  };
  FakeHttpServer server;
  for (const Case& c : cases) {
    server.reply_with(200, c.body);
    if (!c.readable) {
      EXPECT_THAT(failure_of([&] { app_version(server.base_url(), kCentralAppPlatform); }),
                  StartsWith(kReadFailure))
          << c.body;
      continue;
    }
    const auto release = app_version(server.base_url(), kCentralAppPlatform);
    // Writing the release back as JSON compares all its fields at once, and ordered_json keeps the
    // order in which they were written.
    EXPECT_EQ(release ? std::optional(nlohmann::ordered_json(*release).dump()) : std::nullopt,
              c.latest)
        << c.body;
  }
  const auto requests = server.requests();
  ASSERT_FALSE(requests.empty());
  // target includes the query. The platform comes from the argument, and no token is sent because
  // the version can be asked for without signing in.
  EXPECT_EQ(requests[0].target, "/app/version?platform=macos");
  EXPECT_EQ(requests[0].header("Authorization"), "<absent>");
}

}  // namespace
}  // namespace kalvento::core::central_api
