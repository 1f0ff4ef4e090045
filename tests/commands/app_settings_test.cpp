/*
 * Drives the storage settings and image upload commands through a real Dispatcher, with a fake CDN
 * and a test keyring behind it. Each test gets a fresh data directory and state, sends JSON as a
 * caller would, and then checks three places: the reply, the rows in the database and the requests
 * the CDN received. Uploads need saved settings first, so those tests save a zone, an address and
 * a key before sending bytes.
 */
#include "commands/app_settings.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lib/dispatcher.h"
#include "lib/setup.h"
#include "support/bunny_test_environment.h"
#include "support/db_rows.h"
#include "support/temp_dir.h"

namespace kalvento::commands {
namespace {

using ::testing::HasSubstr;
using ::testing::MatchesRegex;
using ::testing::Not;

// The Dispatcher takes an event sink; these tests judge replies and side effects, so events are
// dropped.
class NullEvents : public platform::EventSink {
 public:
  void emit(const std::string&, const nlohmann::ordered_json&) override {}
};

json request(json record) { return json{{"request", std::move(record)}}; }

// Members are built in declaration order and the order matters: `state_` needs the directory, and
// `dispatcher_` is handed the state, the sink and the keyring, so it comes last and is destroyed
// first.
class AppSettingsCommandsTest : public ::testing::Test {
 protected:
  CommandReply call(std::string_view command, const json& args = json::object()) {
    return dispatcher_.call(command, args);
  }

  kalvento::testing::TempDir dir_;
  kalvento::testing::BunnyTestEnvironment environment_;
  NullEvents events_;
  std::shared_ptr<core::AppState> state_ = setup_step(dir_.path() / "data");
  Dispatcher dispatcher_{state_, events_, environment_.keyring(), [] {}};
};

TEST_F(AppSettingsCommandsTest, SettingsRoundTripWithoutTheKeyEverComingBack) {
  EXPECT_EQ(call("get_bunny_settings").value, nullptr);

  // The null region must come back as null, and the `unknown` field must neither fail the call nor
  // show up in the reply.
  const CommandReply saved =
      call("save_bunny_settings", request({{"storage_zone", "kalvento"},
                                           {"storage_region", nullptr},
                                           {"pull_zone_url", "https://kalvento.b-cdn.net"},
                                           {"access_key", "top-secret"},
                                           {"unknown", 1}}));
  ASSERT_TRUE(saved.ok) << saved.error;
  const std::string expected =
      R"({"storage_zone":"kalvento","storage_region":null,)"
      R"("pull_zone_url":"https://kalvento.b-cdn.net","has_access_key":true})";
  // Comparing the dumped text also fixes the order of the keys. The key itself is reported only as
  // `has_access_key`.
  EXPECT_EQ(saved.value.dump(), expected);
  EXPECT_EQ(call("get_bunny_settings").value.dump(), expected);

  // Reads the table directly, since a reply that hides the key would not show whether it had been
  // written to the database. The keyring is where it has to be.
  const auto rows =
      testing::db_rows(state_->profile_scope().database_path, "SELECT * FROM app_settings");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_THAT(rows[0], Not(HasSubstr("top-secret")));
  EXPECT_EQ(environment_.stored_access_key(), "top-secret");
}

TEST_F(AppSettingsCommandsTest, UploadTakesTheBytesAsNumbersAndAnswersTheImageUrl) {
  environment_.cdn().reply_with(201, "");
  ASSERT_TRUE(
      call("save_bunny_settings",
           request({{"storage_zone", "z"}, {"pull_zone_url", "https://cdn/"}, {"access_key", "k"}}))
          .ok);

  const CommandReply uploaded =
      call("upload_product_image_to_bunny",
           request({{"file_name", "a.webp"}, {"content_type", nullptr}, {"bytes", {0, 128, 255}}}));

  ASSERT_TRUE(uploaded.ok) << uploaded.error;
  // The saved address ends in a slash and the result still has a single one before `products`. The
  // digits before the file name vary by run, hence the pattern.
  EXPECT_THAT(uploaded.value["image_url"].get<std::string>(),
              MatchesRegex(R"(https://cdn/products/[0-9]+-a\.webp)"));
  ASSERT_EQ(environment_.cdn().requests().size(), 1u);
  // The length is given because the first byte is zero; without it the expected string would be
  // empty.
  EXPECT_EQ(environment_.cdn().requests()[0].body, std::string("\x00\x80\xff", 3));
}

// The faces hand a file's bytes over as a byte string; an image past 20 MiB is refused before
// anything is sent.
TEST_F(AppSettingsCommandsTest, BytesArriveAsAByteStringAndAreBounded) {
  environment_.cdn().reply_with(201, "");
  ASSERT_TRUE(
      call("save_bunny_settings",
           request({{"storage_zone", "z"}, {"pull_zone_url", "https://cdn/"}, {"access_key", "k"}}))
          .ok);
  // Leaves out `content_type`, which the test above sends as null; both forms are accepted.
  const auto upload = [&](std::size_t size) {
    return call("upload_product_image_to_bunny",
                request({{"file_name", "a.png"},
                         {"bytes", json::binary(std::vector<std::uint8_t>(size, 0x89))}}));
  };
  // One byte over the limit: 20 * 1024 * 1024 + 1 = 20,971,521.
  EXPECT_EQ(upload(20 * 1024 * 1024 + 1).error, "Görsel dosyası en fazla 20 MB olabilir.");
  // Must be checked before the next upload, which does reach the CDN.
  EXPECT_TRUE(environment_.cdn().requests().empty());
  const CommandReply uploaded = upload(3);
  ASSERT_TRUE(uploaded.ok) << uploaded.error;
  ASSERT_EQ(environment_.cdn().requests().size(), 1u);
  EXPECT_EQ(environment_.cdn().requests()[0].body, "\x89\x89\x89");
}

// The refusal names the field, never the value: it is outside input and may be nested deep.
TEST_F(AppSettingsCommandsTest, BytesOutsideZeroTo255AreRefused) {
  json deep = json::array();
  json* innermost = &deep;
  // Each round puts an empty array into the innermost one and steps into it. The pointer stays
  // valid because an array gets no further elements once the loop has moved past it. The result is
  // 1,001 arrays deep.
  for (int i = 0; i < 1'000; ++i) {
    innermost->push_back(json::array());
    innermost = &innermost->back();
  }
  // Covers a value above the range, one below it, a fraction, a nested array as an element, and a
  // string in place of the list. The string fails on its type, so its message differs from the
  // other four.
  const std::pair<json, const char*> cases[] = {
      {json{1, 256}, "invalid value in field `bytes`, expected a byte from 0 to 255"},
      {json{-1}, "invalid value in field `bytes`, expected a byte from 0 to 255"},
      {json{1.5}, "invalid value in field `bytes`, expected a byte from 0 to 255"},
      {json::array({std::move(deep)}),
       "invalid value in field `bytes`, expected a byte from 0 to 255"},
      {json("AAEC"), "invalid type: string for field `bytes`, expected an array of bytes"},
  };
  for (const auto& [bytes, error] : cases) {
    const CommandReply reply =
        call("upload_product_image_to_bunny", request({{"file_name", "a.png"}, {"bytes", bytes}}));
    EXPECT_EQ(reply.error,
              std::string("invalid args `request` for command `upload_product_image_to_bunny`: ") +
                  error);
  }
  EXPECT_TRUE(environment_.cdn().requests().empty());
}

}  // namespace
}  // namespace kalvento::commands
