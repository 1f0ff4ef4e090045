/*
 * Tests signing in to, refreshing, disconnecting from and configuring a central account, using a
 * local HTTP server as the service and an in-memory keyring. Commands go through a real
 * Dispatcher, and their effects are read in four places: the reply, the requests the server
 * recorded, the keyring's token and the account row in the database. The token and the row are
 * separate state that can disagree, for example when the token is stored but the account read
 * fails. Several tests therefore check both.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "commands/profiles.h"
#include "core/security/credential_store.h"
#include "fakes/fake_http_server.h"
#include "lib/dispatcher.h"
#include "lib/setup.h"
#include "support/db_rows.h"
#include "support/memory_keyring.h"
#include "support/temp_dir.h"

namespace kalvento::commands {
namespace {

using kalvento::testing::db_exec;
using kalvento::testing::db_rows;
using ::testing::StartsWith;

// Discards events; the Dispatcher needs a sink, but nothing here looks at what is emitted.
class NullEvents : public platform::EventSink {
 public:
  void emit(const std::string&, const nlohmann::ordered_json&) override {}
};

// These commands take their fields as one record under the `request` key.
json request(json record) { return json{{"request", std::move(record)}}; }

// An answer that serves as both the sign-in and the account read.
constexpr const char* kLinkedAnswer = R"({"ok":true,"token":" tok-1",
    "user":{"id":7,"email":"ada@example.com","name":"Ada Yılmaz","status":"active"},
    "membership":{"id":42,"account_code":"M-42","status":"trial"}})";

// `dispatcher_` is declared last because it is built from the state, the sink and the keyring
// above it. The server is a member too, so each test starts with an empty request list.
class CentralAccountTest : public ::testing::Test {
 protected:
  ordered_json ok(std::string_view command, const json& args = json::object()) {
    const CommandReply reply = dispatcher_.call(command, args);
    // EXPECT and not ASSERT, because ASSERT can only be used in a function returning void. A
    // failed call is recorded and the test goes on with whatever value the reply holds.
    EXPECT_TRUE(reply.ok) << command << ": " << reply.error;
    return reply.value;
  }

  // The mirror of `ok`: an unexpected success is reported with the value it returned.
  std::string error(std::string_view command, const json& args = json::object()) {
    const CommandReply reply = dispatcher_.call(command, args);
    EXPECT_FALSE(reply.ok) << command << " succeeded: " << reply.value.dump();
    return reply.error;
  }

  // owner_name|status|sync_mode|server_account_id|server_base_url of the account row.
  std::string account_row() {
    // COALESCE turns a missing id or address into the text NULL, so the expected strings can show
    // it. Without it, a NULL and an empty column might look alike. `at(0)` throws if the account
    // row does not exist.
    return db_rows(data_ / "app.db", R"sql(
SELECT owner_name, status, sync_mode, COALESCE(server_account_id, 'NULL'),
       COALESCE(server_base_url, 'NULL')
FROM membership_accounts WHERE account_code = 'local-main-account')sql")
        .at(0);
  }

  std::optional<std::string> stored_token() {
    // The keyring throws when it has no such item, and this turns that into an empty optional. Any
    // other KeyringError would read as no token as well.
    try {
      return keyring_->get_password(platform::KeyringItem(core::security::kAppSecretsService,
                                                          core::security::kCentralApiTokenAccount));
    } catch (const platform::KeyringError&) {
      return std::nullopt;
    }
  }

  // The spaces are deliberate: the email must be trimmed, while a password made of two spaces must
  // be sent as it is.
  json login_request(const std::string& base_url) {
    return request(
        {{"email", " ada@example.com "}, {"password", "  "}, {"server_base_url", base_url}});
  }

  std::shared_ptr<testing::MemoryKeyring> keyring_ = std::make_shared<testing::MemoryKeyring>();
  kalvento::testing::FakeHttpServer service_;
  kalvento::testing::TempDir dir_;
  std::filesystem::path data_ = dir_.path() / "data";
  NullEvents events_;
  std::shared_ptr<core::AppState> state_ = setup_step(data_);
  Dispatcher dispatcher_{state_, events_, *keyring_, [] {}};
};

TEST_F(CentralAccountTest, SignInStoresTheTokenLinksTheRowAndAnswersTheOverview) {
  // The same answer is given to both requests of a sign-in, the login and the account read after
  // it.
  service_.reply_with(200, kLinkedAnswer);
  // The address ends in a slash, yet the paths below have a single one after `api`, and the row
  // stores the address without it.
  const ordered_json result =
      ok("connect_central_account_login", login_request(service_.base_url() + "/api/"));

  const auto requests = service_.requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].method, "POST");
  EXPECT_EQ(requests[0].path, "/api/auth/login");
  EXPECT_EQ(requests[0].body,
            R"({"email":"ada@example.com","password":"  ","device_name":"Kalvento Desktop"})");
  EXPECT_EQ(requests[1].method, "GET");
  EXPECT_EQ(requests[1].path, "/api/account/me");
  // Two spaces: the account read sends the token just as it was received, with its leading space,
  // while the keyring holds it trimmed.
  EXPECT_EQ(requests[1].header("Authorization"), "Bearer  tok-1");

  EXPECT_EQ(stored_token(), "tok-1");
  const std::string base_url = service_.base_url() + "/api";
  // The name comes from `user`, but the status and the id come from `membership`: `trial` and 42,
  // not `active` and 7. The id is kept as text.
  EXPECT_EQ(account_row(), "Ada Yılmaz|trial|server|42|" + base_url);
  ASSERT_EQ(result.size(), 1u);
  const ordered_json& membership = result["overview"]["membership"];
  EXPECT_EQ(membership["owner_name"], "Ada Yılmaz");
  EXPECT_EQ(membership["server_account_id"], "42");
  // Linking counts as a sync, so both times are set to the same value.
  EXPECT_EQ(membership["last_synced_at"], membership["updated_at"]);
  EXPECT_EQ(result["overview"]["sync_summary"]["mode"], "server");
  EXPECT_EQ(result["overview"]["sync_summary"]["server_base_url"], base_url);
  EXPECT_EQ(result["overview"]["sync_summary"]["last_synced_at"], membership["last_synced_at"]);
  // Searches the entire reply, so the token cannot slip out through a field the checks above do
  // not name.
  EXPECT_EQ(std::string(result.dump()).find("tok-1"), std::string::npos);
}

TEST_F(CentralAccountTest, RegistrationSendsTheTrimmedNameAndLinksTheAccount) {
  service_.reply_with(200, kLinkedAnswer);
  // The name loses its outer spaces and `pw ` keeps its trailing one, as the request body below
  // shows.
  const ordered_json result =
      ok("connect_central_account_register", request({{"name", " Ada Yılmaz "},
                                                      {"email", "ada@example.com"},
                                                      {"password", "pw "},
                                                      {"server_base_url", service_.base_url()}}));
  const auto requests = service_.requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].path, "/auth/register");
  EXPECT_EQ(requests[0].body, R"({"name":"Ada Yılmaz","email":"ada@example.com","password":"pw ",)"
                              R"("device_name":"Kalvento Desktop"})");
  EXPECT_EQ(stored_token(), "tok-1");
  EXPECT_EQ(result["overview"]["membership"]["sync_mode"], "server");
}

TEST_F(CentralAccountTest, MissingFieldsAreRefusedBeforeAnyTraffic) {
  struct Case {
    std::string command;
    json record;
    std::string text;
  };
  // An email or a name of spaces alone counts as missing, but only an empty password does; the
  // sign-in test gets through with two spaces.
  const Case cases[] = {
      {"connect_central_account_login",
       {{"email", "  "}, {"password", "pw"}},
       "E-posta ve şifre zorunlu."},
      {"connect_central_account_login",
       {{"email", "a@b.c"}, {"password", ""}},
       "E-posta ve şifre zorunlu."},
      {"connect_central_account_register",
       {{"name", " "}, {"email", "a@b.c"}, {"password", "p"}},
       "Ad soyad, e-posta ve şifre zorunlu."},
      {"connect_central_account_register",
       {{"name", "A"}, {"email", "a@b.c"}, {"password", ""}},
       "Ad soyad, e-posta ve şifre zorunlu."},
  };
  for (const Case& c : cases) {
    // The table is const, so each record is copied before the running server's address is added.
    // With a working address in place, a request sent too early would reach the server and be
    // seen.
    json record = c.record;
    record["server_base_url"] = service_.base_url();
    EXPECT_EQ(error(c.command, request(record)), c.text) << record.dump();
  }
  EXPECT_TRUE(service_.requests().empty());
  // The row as setup leaves it: local mode, with no server id and no address.
  EXPECT_EQ(account_row(), "Kalvento Üyeliği|active|local|NULL|NULL");
}

TEST_F(CentralAccountTest, ServiceFailuresReachTheScreenAndLeaveTheRow) {
  const std::string before = account_row();
  struct Case {
    int status;
    std::string body;
    std::string text;
  };
  // A JSON error with a text is passed on word for word, one without a text gets a general
  // message, and a body that is not JSON is reported as unreadable.
  const Case cases[] = {
      {401, R"({"ok":false,"error":"E-posta veya şifre hatalı.","token":""})",
       "E-posta veya şifre hatalı."},
      {500, R"({"ok":false,"token":""})", "Merkez API işlemi başarısız."},
      {500, "Internal Server Error", "Merkez API yanıtı okunamadı: "},
  };
  for (const Case& c : cases) {
    service_.reply_with(c.status, c.body);
    const std::string text =
        error("connect_central_account_login", login_request(service_.base_url()));
    // An expected text ending in a colon and space is only a prefix, because the parser's own
    // detail follows it.
    if (c.text.ends_with(": ")) {
      EXPECT_THAT(text, StartsWith(c.text));
    } else {
      EXPECT_EQ(text, c.text);
    }
  }
  EXPECT_EQ(stored_token(), std::nullopt);
  EXPECT_EQ(account_row(), before);

  std::string gone_url;
  {
    // The server lives only inside this block. Once it is destroyed nothing listens at its
    // address, which gives a real connection failure.
    kalvento::testing::FakeHttpServer gone;
    gone_url = gone.base_url();
  }
  EXPECT_THAT(error("connect_central_account_login", login_request(gone_url)),
              StartsWith("Merkez API bağlantı hatası: "));
  // An address with another scheme gets its own message, not the connection error above.
  EXPECT_EQ(error("connect_central_account_login", login_request("ftp://merkez.example")),
            "Merkez API adresi http veya https ile başlamalı.");
}

TEST_F(CentralAccountTest, AFailedAccountReadKeepsTheTokenButNotTheLink) {
  // Enough for the login, which finds its token, but the account read gets the same answer and
  // lacks `user` and `membership`.
  service_.reply_with(200, R"({"ok":true,"token":"tok-2"})");
  EXPECT_THAT(error("connect_central_account_login", login_request(service_.base_url())),
              StartsWith("Merkez API yanıtı okunamadı: "));
  // The token is stored before the account is read, so it survives the failure, while the row is
  // written only after a good read.
  EXPECT_EQ(stored_token(), "tok-2");
  EXPECT_EQ(account_row(), "Kalvento Üyeliği|active|local|NULL|NULL");
}

TEST_F(CentralAccountTest, RefreshReadsTheAccountWithTheStoredTokenAtTheRowsAddress) {
  // Never signed in: no token in the keyring is no session, not a failed read.
  EXPECT_EQ(error("refresh_central_account"), "Merkez hesap oturumu bulunamadı. Önce giriş yapın.");

  // Refresh takes no address of its own and uses the one in the row, so it is set first. Mode
  // `local` does not stop the refresh, which then switches the row to `server`.
  ok("update_membership_sync_mode",
     request({{"sync_mode", "local"}, {"server_base_url", service_.base_url() + "/"}}));
  // Put straight into the keyring, so no login is needed and the single request below is the
  // refresh itself.
  core::security::store_central_api_token(*keyring_, "tok-3");
  service_.reply_with(200, kLinkedAnswer);
  const ordered_json result = ok("refresh_central_account");

  const auto requests = service_.requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].path, "/account/me");
  EXPECT_EQ(requests[0].header("Authorization"), "Bearer tok-3");
  EXPECT_EQ(account_row(), "Ada Yılmaz|trial|server|42|" + service_.base_url());
  EXPECT_EQ(result["overview"]["sync_summary"]["mode"], "server");

  // With `user` and `membership` present but empty, the expected text is the unreadable-answer one
  // and not the service's own sentence.
  service_.reply_with(401,
                      R"({"ok":false,"error":"Oturum süresi doldu.","user":{},"membership":{}})");
  EXPECT_THAT(error("refresh_central_account"), StartsWith("Merkez API yanıtı okunamadı: "));
}

TEST_F(CentralAccountTest, DisconnectForgetsTheTokenAndKeepsTheNameAndAddress) {
  // Disconnecting without a session is not an error and still answers the overview.
  const ordered_json never = ok("disconnect_central_account");
  EXPECT_EQ(never["overview"]["membership"]["sync_mode"], "local");

  service_.reply_with(200, kLinkedAnswer);
  ok("connect_central_account_login", login_request(service_.base_url()));
  const ordered_json result = ok("disconnect_central_account");

  EXPECT_EQ(stored_token(), std::nullopt);
  // Only the mode and the server id are reset. The name, the status `trial` and the address stay
  // as the sign-in left them.
  EXPECT_EQ(account_row(), "Ada Yılmaz|trial|local|NULL|" + service_.base_url());
  const ordered_json& membership = result["overview"]["membership"];
  // The disconnect answers with equal sync and update times, not with an empty sync time.
  EXPECT_EQ(membership["last_synced_at"], membership["updated_at"]);
  EXPECT_FALSE(membership["last_synced_at"].is_null());
  // Both requests belong to the sign-in before it.
  EXPECT_EQ(service_.requests().size(), 2u) << "the service is not told";
}

TEST_F(CentralAccountTest, TheModeIsLocalOrServerAndTheAddressIsOnlyCleaned) {
  // The mode is matched by case, so `Server` is refused, and an empty mode does not fall back to a
  // default.
  EXPECT_EQ(error("update_membership_sync_mode", request({{"sync_mode", "Server"}})),
            "Senkronizasyon modu local veya server olmalı.");
  EXPECT_EQ(error("update_membership_sync_mode", request({{"sync_mode", ""}})),
            "Senkronizasyon modu local veya server olmalı.");

  // Spaces around the mode are dropped, and an address of spaces alone is stored as NULL.
  const ordered_json overview = ok("update_membership_sync_mode",
                                   request({{"sync_mode", " server "}, {"server_base_url", "  "}}));
  EXPECT_EQ(overview["sync_summary"]["mode"], "server") << "the overview itself, not wrapped";
  // Choosing the server mode contacts nothing, so no sync time appears.
  EXPECT_TRUE(overview["sync_summary"]["last_synced_at"].is_null());
  EXPECT_EQ(account_row(), "Kalvento Üyeliği|active|server|NULL|NULL");

  // Cleaning removes the outer spaces and both trailing slashes but does not look at the scheme,
  // so an ftp address is saved.
  ok("update_membership_sync_mode",
     request({{"sync_mode", "local"}, {"server_base_url", " ftp://merkez.example// "}}));
  EXPECT_EQ(account_row(), "Kalvento Üyeliği|active|local|NULL|ftp://merkez.example");
  // The scheme is checked when the address is used, here by the version check.
  EXPECT_EQ(error("check_central_app_version"), "Merkez API adresi http veya https ile başlamalı.");
}

TEST_F(CentralAccountTest, VersionCheckPassesTheReleaseThroughBesideTheRunningVersion) {
  // The version check needs only the address; it works in local mode and without a sign-in.
  ok("update_membership_sync_mode",
     request({{"sync_mode", "local"}, {"server_base_url", service_.base_url()}}));
  struct Case {
    std::string body;
    std::string answer;
  };
  // A missing `version` and a null one both give a null `latest`. Release 0.0.9 is older than the
  // running 0.1.0 and marked inactive, yet it is passed on: the command neither compares nor
  // filters. Fields the service left out come back as null, and the numbers 1 and 0 are not turned
  // into booleans.
  const Case cases[] = {
      {R"({"ok":true})", R"({"current_version":"0.1.0","latest":null})"},
      {R"({"ok":true,"version":null})", R"({"current_version":"0.1.0","latest":null})"},
      {R"({"ok":true,"version":{"id":5,"version":"0.0.9","platform":"windows","is_required":1,
           "is_active":0,"created_at":"2026-01-01T00:00:00+00:00","notes":"Düzeltmeler"}})",
       R"({"current_version":"0.1.0","latest":{"id":5,"version":"0.0.9","platform":"windows",)"
       R"("download_url":null,"sha256":null,"notes":"Düzeltmeler","is_required":1,"is_active":0,)"
       R"("released_at":null,"created_at":"2026-01-01T00:00:00+00:00"}})"},
  };
  for (const Case& c : cases) {
    service_.reply_with(200, c.body);
    // Compares text, so the order of the keys is part of what is checked.
    EXPECT_EQ(ok("check_central_app_version").dump(), c.answer);
  }
  service_.reply_with(503, R"({"ok":false,"error":"Bakımdayız."})");
  EXPECT_EQ(error("check_central_app_version"), "Bakımdayız.");
  // Goes over all four requests, including the failed one: each names the platform in its query
  // and carries no token.
  for (const auto& sent : service_.requests()) {
    EXPECT_EQ(sent.target, "/app/version?platform=macos");
    EXPECT_EQ(sent.header("Authorization"), "<absent>");
  }
}

}  // namespace
}  // namespace kalvento::commands
