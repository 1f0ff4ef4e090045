/*
 * Exercises the account test command and the published product counts command against a fake
 * marketplace, checking both the answer and the HTTP requests that reached the fake. A test
 * inserts account rows whose base_url points at the fake, calls a command by account id and
 * compares the JSON or the error text. The fake's request log grows through a whole test, so its
 * size counts from the start of that test. A reply set with route() holds for later calls until
 * the same route is set again.
 */
#include "core/marketplace_accounts/account_checks.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/marketplaces/marketplace_adapter.h"
#include "fakes/fake_marketplace.h"
#include "support/catalog_commands.h"
#include "support/json_columns.h"

namespace kalvento::core::marketplace_accounts {
namespace {

using kalvento::testing::FakeMarketplace;
using kalvento::testing::FakeReply;
using kalvento::testing::keys_of;
using nlohmann::json;
using nlohmann::ordered_json;
using Texts = std::vector<std::string>;

constexpr const char* kVerified = "Trendyol API bilgileri doğrulandı.";
constexpr const char* kProbeRoute = "/integration/product/sellers/{supplierId}/products/approved";

// Accounts of the running profile pointed at a fake marketplace, their credentials kept in the
// column as earlier versions did.
class AccountChecksTest : public kalvento::testing::CatalogCommandsTest {
 protected:
  // Inserts account `id` of the marketplace with the settings (SQL NULL when null).
  void insert_account(int id, int marketplace_id, const json& settings) {
    // Null and an empty object stay different in the column: null becomes SQL NULL, json::object()
    // the text {}. The tests below expect different answers for the two.
    const std::string settings_sql =
        settings.is_null() ? "NULL" : fmt::format("'{}'", settings.dump());
    // The doubled braces are fmt escapes, so the column receives
    // {"api_key":"key","api_secret":"secret"}. The row is inactive, which shows that neither
    // command asks for an active account.
    exec(fmt::format(
        "INSERT INTO marketplace_accounts (id, marketplace_id, name, credentials_encrypted, "
        "settings, is_active, created_at, updated_at) VALUES ({}, {}, 'Hesap', "
        "'{{\"api_key\":\"key\",\"api_secret\":\"secret\"}}', {}, 0, 't', 't')",
        id, marketplace_id, settings_sql));
  }

  json trendyol_settings() const {
    return {{"base_url", fake.base_url()}, {"supplier_id", "55"}, {"auth_type", "basic"}};
  }

  // The route names no query, so the reply also answers the probe's page=0&size=1.
  void reply_to_probe(FakeReply reply) { fake.route({"GET", kProbeRoute}, std::move(reply)); }

  ordered_json test(int account_id) {
    return ok("test_marketplace_account", request({{"account_id", account_id}}));
  }
  std::string test_error(int account_id) {
    return error("test_marketplace_account", request({{"account_id", account_id}}));
  }
  std::string counts_error(int account_id) {
    return error("get_trendyol_published_product_counts", request({{"account_id", account_id}}));
  }

  FakeMarketplace fake;
};

TEST_F(AccountChecksTest, ATrendyolTestSendsOneAuthenticatedProbeAndExplainsRefusals) {
  insert_account(1, 1, trendyol_settings());
  const ordered_json result = test(1);
  EXPECT_EQ(keys_of(result),
            (Texts{"success", "marketplace_name", "message", "category_count", "brand_count"}));
  EXPECT_EQ(result, (ordered_json{{"success", true},
                                  {"marketplace_name", "Trendyol"},
                                  {"message", kVerified},
                                  {"category_count", 0},
                                  {"brand_count", 0}}));
  // One request in all: the zero category and brand counts are reported without reading a catalog.
  ASSERT_EQ(fake.requests().size(), 1u);
  const auto probe = fake.requests().at(0);
  EXPECT_EQ(probe.target, "/integration/product/sellers/55/products/approved?page=0&size=1");
  EXPECT_EQ(probe.header("Authorization"), "Basic a2V5OnNlY3JldA==");  // key:secret
  EXPECT_EQ(probe.header("User-Agent"), "55 - SelfIntegration");
  EXPECT_EQ(probe.header("Accept"), "application/json");

  // A 204 brings no body, so the verdict rests on the status and not on parsing a product page.
  reply_to_probe({204});
  EXPECT_EQ(test(1)["message"], kVerified);

  // Longer than the 500 characters the error text quotes, so the expected text ends in "..." after
  // the cut.
  const std::string long_body(2000, 'x');
  const std::vector<std::pair<FakeReply, std::string>> refusals = {
      {{401, "{}"},
       "Trendyol API bilgileri doğrulanamadı: satıcı numarası, API anahtarı veya API şifresi "
       "hatalı."},
      {{403, "{}"},
       "Trendyol API doğrulaması 403 döndü: User-Agent/IP/erişim yetkisini kontrol edin."},
      {{500, long_body},
       fmt::format("Trendyol API doğrulama isteği hata döndü: 500 Internal Server Error. Detay: "
                   "{}...",
                   long_body.substr(0, 500))},
  };
  for (const auto& [reply, text] : refusals) {
    SCOPED_TRACE(reply.status);
    reply_to_probe(reply);
    EXPECT_EQ(test_error(1), text);
  }
}

// Missing settings (NULL) and settings without a base_url part ways: account 1 is reported as
// verified with no request, account 2 is refused.
TEST_F(AccountChecksTest, TrendyolSettingsDecideWhetherAndWhereTheProbeGoes) {
  insert_account(1, 1, nullptr);
  insert_account(2, 1, json::object());
  EXPECT_EQ(test(1)["message"], kVerified);
  EXPECT_TRUE(fake.requests().empty()) << "an account without settings sends nothing";
  EXPECT_EQ(test_error(2), "base_url bos olamaz.");

  // Id 0 means that nothing was selected and has its own text; 9 is a plausible id without a row.
  EXPECT_EQ(test_error(0), "Test için kayıtlı bir pazaryeri hesabı seçilmeli.");
  EXPECT_EQ(test_error(9), "Pazaryeri hesabı bulunamadı.");
}

TEST_F(AccountChecksTest, OtherMarketplacesAreTestedByReadingTheirCatalog) {
  insert_account(1, 2, json{{"base_url", fake.base_url()}});
  insert_account(2, 2, json{{"base_url", fake.base_url()}, {"catalog_mode", "live"}});
  insert_account(3, 4, json::object());

  // The expected counts are taken from the adapter itself, so a change to its local catalog does
  // not break the test.
  const auto local = marketplaces::marketplace_adapter_for("pazarama")
                         ->fetch_catalog({1, 2, "pazarama", std::nullopt, std::nullopt});
  const ordered_json local_result = test(1);
  EXPECT_EQ(local_result["message"],
            fmt::format("Bağlantı başarılı. {} kategori ve {} marka okunabildi.",
                        local.categories.size(), local.brands.size()));
  EXPECT_EQ(local_result["category_count"], local.categories.size());
  // Account 1 does have the fake's base_url, but without catalog_mode "live" nothing is sent to
  // it.
  EXPECT_TRUE(fake.requests().empty());

  const ordered_json live = test(2);
  EXPECT_EQ(live["marketplace_name"], "Pazarama");
  EXPECT_EQ(live["message"], "Bağlantı başarılı. 12 kategori ve 25 marka okunabildi.");
  EXPECT_EQ(live["brand_count"], 25);

  EXPECT_EQ(test(3)["marketplace_name"], "WooCommerce");
}

TEST_F(AccountChecksTest, CountsReadTheThreeTotalsAndStopAtTheFirstFailingRead) {
  insert_account(1, 1, trendyol_settings());
  insert_account(2, 1, nullptr);
  insert_account(3, 2, trendyol_settings());

  const ordered_json counts =
      ok("get_trendyol_published_product_counts", request({{"account_id", 1}}));
  EXPECT_EQ(counts, (ordered_json{{"total", 5}, {"on_sale", 4}, {"not_on_sale", 1}}));
  // One request per total, in the order total, on sale, not on sale; index 2 is therefore the last
  // one.
  ASSERT_EQ(fake.requests().size(), 3u);
  EXPECT_EQ(fake.requests()[2].target,
            "/integration/product/sellers/55/products/approved?page=0&size=1&status=notOnSale");

  // Only the on-sale query fails. The log goes from 3 to 5: the total is read again, the on-sale
  // read gets the 503, and the run ends there.
  fake.route({"GET", kProbeRoute, "page=0&size=1&status=onSale"}, FakeReply{503, "bakım"});
  EXPECT_EQ(counts_error(1),
            "Pazaryeri HTTP istegi hata dondu: 503 Service Unavailable. Govde: bakım");
  EXPECT_EQ(fake.requests().size(), 5u) << "the third read is not made";

  // The counts need settings, while the account test above accepts their absence.
  EXPECT_EQ(counts_error(2), "Trendyol HTTP ayarları bulunamadı.");
  // Account 3 carries complete Trendyol settings under marketplace 2, so the refusal comes from
  // the marketplace and not from what is in the settings.
  EXPECT_EQ(counts_error(3), "Yayındaki ürün sayısı şu an sadece Trendyol için okunuyor.");
  EXPECT_EQ(counts_error(0), "Ürün sayısını okumak için Trendyol hesabı seçilmeli.");
}

}  // namespace
}  // namespace kalvento::core::marketplace_accounts
