/*
 * Runs the whole image upload against a local fake HTTP server in place of the CDN. Settings come
 * from the database row and the keyring, or from environment variables when the profile has none
 * to use. Tests arrange one of these sources, call upload() or upload_error(), and then read from
 * sent() what reached the server. Where an upload must be refused early, an empty or unchanged
 * sent() shows that no request went out.
 */
#include "core/images/product_image_upload.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <regex>
#include <string>

#include "core/database/initialize.h"
#include "core/images/bunny_settings.h"
#include "core/security/credential_store.h"
#include "core/shared/http_client.h"
#include "platform/user_error.h"
#include "support/bunny_test_environment.h"
#include "support/db_rows.h"
#include "support/temp_dir.h"
#include "support/user_error_text.h"

namespace kalvento::core::images {
namespace {

using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::MatchesRegex;
using ::testing::Not;

constexpr const char* kMissingSettings =
    "Bunny.net ayarı eksik. Ayarlar > Bunny.net Görsel Depolama alanında Storage Zone, Pull Zone "
    "URL ve Access Key değerlerini kaydedin.";

// The length is needed because the bytes include a NUL, at which a plain C string would end. They
// aren't valid UTF-8 either, so comparing the body shows that they are sent unchanged.
const std::string kImage("\x89PNG\x00\xff\x01", 7);

class ProductImageUploadTest : public ::testing::Test {
 protected:
  // This is the default answer; a test that needs a refusal replaces it with its own reply_with
  // call.
  void SetUp() override { environment_.cdn().reply_with(201, R"({"HttpCode":201})"); }

  UploadProductImageResult upload(std::string file_name = "Kış Ürünü (1).PNG",
                                  std::optional<std::string> content_type = "image/png",
                                  std::string bytes = kImage) {
    return upload_product_image_to_bunny(
        environment_.keyring(), db_,
        {std::move(file_name), std::move(content_type), std::move(bytes)});
  }

  std::string upload_error() {
    return kalvento::testing::error_text([&] { upload(); });
  }

  // Passing nullopt as the key, with none stored before, gives a row that has no key reference.
  void save_settings(const char* zone, const char* pull_zone_url,
                     std::optional<std::string> access_key = "zone-key") {
    save_bunny_settings(environment_.keyring(), db_,
                        {zone, std::nullopt, pull_zone_url, std::move(access_key)});
  }

  void set_environment(const char* zone, const char* pull_zone_url, const char* access_key) {
    environment_.set_env("BUNNY_STORAGE_ZONE", zone);
    environment_.set_env("BUNNY_PULL_ZONE_URL", pull_zone_url);
    environment_.set_env("BUNNY_ACCESS_KEY", access_key);
  }

  std::vector<testing::RecordedRequest> sent() { return environment_.cdn().requests(); }

  kalvento::testing::TempDir dir_;
  kalvento::testing::BunnyTestEnvironment environment_;
  std::filesystem::path path_ = dir_.path() / "dorvale.sqlite";
  database::PoolHandle db_ = database::initialize(path_);
};

TEST_F(ProductImageUploadTest, PutsTheBytesUnderTheZoneAndAnswersThePullZoneUrl) {
  save_settings("/my-zone/", "https://cdn.example.com//");
  // Taken before the upload, to show that sending an image leaves the settings row as it was,
  // timestamps included.
  const auto settings_row = testing::db_rows(path_, "SELECT * FROM app_settings");

  const auto result = upload();

  const auto requests = sent();
  // ASSERT ends the test here, since indexing an empty list below would be undefined.
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "PUT");
  // The object name holds the current time, so the path is matched by pattern. The captured part
  // is then reused, which proves that the answered URL names the same object that was sent.
  std::smatch match;
  ASSERT_TRUE(std::regex_match(requests[0].path, match,
                               std::regex(R"(/my-zone/(products/\d{13}-k-r-n-1\.png))")))
      << requests[0].path;
  EXPECT_EQ(requests[0].header("AccessKey"), "zone-key");
  EXPECT_EQ(requests[0].header("Content-Type"), "image/png");
  EXPECT_EQ(requests[0].body, kImage);
  EXPECT_EQ(result.image_url, "https://cdn.example.com/" + match[1].str());
  EXPECT_EQ(testing::db_rows(path_, "SELECT * FROM app_settings"), settings_row);
}

// The fallback type goes only into the header. The object name is decided separately and ends in
// .jpg, because neither the name nor the content type gives an extension.
TEST_F(ProductImageUploadTest, ABlankContentTypeIsSentAsOctetStream) {
  save_settings("zone", "https://cdn");
  upload("photo", std::string("  "));
  ASSERT_EQ(sent().size(), 1u);
  EXPECT_EQ(sent()[0].header("Content-Type"), "application/octet-stream");
  EXPECT_THAT(sent()[0].path, MatchesRegex(R"(/zone/products/[0-9]+-photo\.jpg)"));
}

// No settings exist in this test, so a lookup that came first would fail with kMissingSettings
// instead of the text expected here.
TEST_F(ProductImageUploadTest, AnEmptyFileIsRefusedBeforeSettingsAreLookedFor) {
  // Caught by hand rather than through upload_error(), so that the exception's type is checked as
  // well as its text.
  try {
    upload("a.png", "image/png", "");
    ADD_FAILURE() << "uploaded";
  } catch (const UserError& error) {
    EXPECT_STREQ(error.what(), "Görsel dosyası boş olamaz.");
  }
  EXPECT_THAT(sent(), IsEmpty());
}

// A readable body is trimmed and put after the status. Without one, as with the bytes FF FE, which
// aren't valid UTF-8, the message points to the settings instead. A 302 counts as a failure too.
TEST_F(ProductImageUploadTest, ACdnRefusalIsReportedWithItsStatusAndText) {
  save_settings("zone", "https://cdn");
  struct Case {
    int status;
    std::string body;
    std::string error;
  };
  const Case cases[] = {
      {401, "",
       "Bunny görsel yükleme başarısız: 401 Unauthorized. Ayarlar > Bunny.net alanında storage "
       "zone, pull zone URL ve access key değerlerini kontrol edin."},
      {403, " \n{\"Message\":\"Zone yok\"}\n",
       "Bunny görsel yükleme başarısız: 403 Forbidden - {\"Message\":\"Zone yok\"}"},
      {500, std::string("\xff\xfe", 2),
       "Bunny görsel yükleme başarısız: 500 Internal Server Error. Ayarlar > Bunny.net alanında "
       "storage zone, pull zone URL ve access key değerlerini kontrol edin."},
      {302, "moved", "Bunny görsel yükleme başarısız: 302 Found - moved"},
  };
  for (const Case& c : cases) {
    environment_.cdn().reply_with(c.status, c.body);
    EXPECT_EQ(upload_error(), c.error) << c.status;
  }
}

TEST_F(ProductImageUploadTest, AnUnreachableCdnIsTheHttpClientsText) {
  save_settings("zone", "https://cdn");
  std::string gone_url;
  {
    // The server is gone at the end of this block but its URL is kept, which leaves a local
    // address where nothing listens.
    testing::FakeHttpServer gone;
    gone_url = gone.base_url();
  }
  environment_.set_env("KALVENTO_BUNNY_STORAGE_BASE_URL", gone_url);
  try {
    upload();
    ADD_FAILURE() << "uploaded";
  } catch (const shared::HttpError& error) {
    EXPECT_THAT(error.what(), HasSubstr("bağlantı kurulamadı: 127.0.0.1 sunucusu"));
    // The key travels in a request header, and an error text that repeated it would show it to the
    // user.
    EXPECT_THAT(error.what(), Not(HasSubstr("zone-key")));
  }
}

// Without a row, a key reference or a value, the environment is used. A row that is there but
// can't be read, because its JSON is broken or its keyring item is gone, is an error and not a
// reason to fall back.
TEST_F(ProductImageUploadTest, TheEnvironmentStandsInOnlyWhenTheProfileHasNoUsableSettings) {
  struct Case {
    const char* name;
    std::function<void()> arrange;
    const char* sent_key;  // none: the upload fails with `error`
    const char* error;
  };
  const Case cases[] = {
      {"no row", [] {}, "env-key", nullptr},
      {"row without a key reference", [&] { save_settings("zone", "https://cdn", std::nullopt); },
       "env-key", nullptr},
      {"row with a NULL value",
       [&] {
         testing::db_exec(path_,
                          "INSERT INTO app_settings (key, value, secret_reference, created_at, "
                          "updated_at) VALUES ('bunny_storage', NULL, 'keyring:v1:x', 'n', 'n')");
       },
       "env-key", nullptr},
      {"row with a key", [&] { save_settings("zone", "https://cdn"); }, "zone-key", nullptr},
      {"row whose key item is gone",
       [&] {
         // Saving stores the row and the key together; deleting the keyring item afterwards leaves
         // a reference that leads nowhere.
         save_settings("zone", "https://cdn");
         environment_.keyring().delete_password(platform::KeyringItem(
             security::kAppSecretsService, security::kBunnyStorageAccessKeyAccount));
       },
       nullptr, "Credential keychain'den okunamadi: No matching entry found in secure storage"},
      {"row whose JSON is broken",
       [&] {
         testing::db_exec(path_,
                          "INSERT INTO app_settings (key, value, created_at, updated_at) "
                          "VALUES ('bunny_storage', '{\"storage_zone\":\"z\"}', 'n', 'n')");
       },
       nullptr, "Bunny ayar JSON gecersiz: missing field `pull_zone_url`"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::db_exec(path_, "DELETE FROM app_settings");
    // All three variables are set in every case, even where they must be ignored, so a wrong
    // fallback would show up as a request with env-key.
    set_environment("env-zone", "https://env-cdn/", "env-key");
    c.arrange();
    // The server's list keeps growing across the cases, so each one compares with the count it
    // started from.
    const auto before = sent().size();
    if (c.sent_key == nullptr) {
      EXPECT_EQ(upload_error(), c.error);
      EXPECT_EQ(sent().size(), before);
      continue;
    }
    const auto result = upload();
    ASSERT_EQ(sent().size(), before + 1);
    EXPECT_EQ(sent().back().header("AccessKey"), c.sent_key);
    // Zone and pull zone URL must come from the same source as the key; a mix of the two would
    // send the image to one place and answer the URL of another.
    const bool from_environment = std::string(c.sent_key) == "env-key";
    EXPECT_THAT(sent().back().path,
                HasSubstr(from_environment ? "/env-zone/products/" : "/zone/products/"));
    EXPECT_THAT(result.image_url, HasSubstr(from_environment ? "https://env-cdn/products/"
                                                             : "https://cdn/products/"));
  }
}

// Two of the three variables are not enough: the upload is refused as if none were set, and
// nothing is sent.
TEST_F(ProductImageUploadTest, TheEnvironmentNeedsAllThreeValuesButTakesEmptyOnes) {
  environment_.set_env("BUNNY_STORAGE_ZONE", "env-zone");
  environment_.set_env("BUNNY_PULL_ZONE_URL", "https://env-cdn");
  EXPECT_EQ(upload_error(), kMissingSettings);
  EXPECT_THAT(sent(), IsEmpty());

  environment_.set_env("BUNNY_ACCESS_KEY", "");
  upload();
  ASSERT_EQ(sent().size(), 1u);
  EXPECT_THAT(sent()[0].path, HasSubstr("/env-zone/products/"));
}

// The region becomes part of the host name, where a slash, space, question mark or hash could
// change which server gets the request and its key. It is checked even though the fake server's
// URL replaces the host here.
TEST_F(ProductImageUploadTest, ARegionThatIsNotAHostLabelIsRefused) {
  set_environment("zone", "https://cdn", "env-key");
  for (const char* region : {"evil.example.com/", "a b", "x?y", "de#"}) {
    environment_.set_env("BUNNY_STORAGE_REGION", region);
    EXPECT_EQ(upload_error(), "Storage region geçersiz: yalnızca harf, rakam ve \"-\" içerebilir.")
        << region;
  }
  EXPECT_THAT(sent(), IsEmpty());
}

}  // namespace
}  // namespace kalvento::core::images
