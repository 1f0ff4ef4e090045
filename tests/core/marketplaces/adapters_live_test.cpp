/*
 * Drives the marketplace adapters in live mode against a fake HTTP server and checks both sides:
 * the request that arrived there and the result or error text that came back. Each operation goes
 * live through its own mode setting, and the account's settings JSON also supplies the address,
 * path, method, authentication type and the places to look in the reply. Tests replace single
 * replies of the fake with route() and read the recorded requests in order. Where a call must fail
 * before anything is sent, the number of recorded requests is compared before and after.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "core/marketplaces/marketplace_adapter.h"
#include "fakes/fake_marketplace.h"
#include "support/marketplace_payloads.h"
#include "support/user_error_text.h"

namespace kalvento::core::marketplaces {
namespace {

using kalvento::testing::FakeMarketplace;
using kalvento::testing::FakeReply;
using kalvento::testing::user_error_text;
using nlohmann::json;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::StartsWith;

// GoogleTest builds a new fixture for each test, so routes and recorded requests do not carry over
// and requests()[0] is the first request of the current test.
class AdaptersLiveTest : public ::testing::Test {
 protected:
  // An account of `code` whose settings are the base URL of the fake and `settings`.
  MarketplaceAccountContext account(const std::string& code, json settings,
                                    std::optional<std::string> credentials = std::nullopt) {
    // The fake's address is a default that yields to a base_url given by the test, which lets a
    // test try a blank address or another host.
    if (!settings.contains("base_url")) settings["base_url"] = fake.base_url();
    // Settings are passed as JSON text, so the adapter's own parsing is part of what is tested.
    // Credentials are raw text too, and may be absent or unreadable.
    return {1, 3, code, std::move(credentials), settings.dump()};
  }

  FakeMarketplace fake;
};

TEST_F(AdaptersLiveTest, ALiveSubmissionSendsThePayloadAsJsonWithTheAccountsHeaders) {
  const auto product = kalvento::testing::two_variant_product();
  // The values are untidy on purpose: the method is in lower case and the supplier id and key have
  // spaces around them. They must arrive as PATCH, 77 and k.
  const auto result = marketplace_adapter_for("pazarama")
                          ->submit_product(account("pazarama",
                                                   {{"submit_mode", "live"},
                                                    {"submit_method", "patch"},
                                                    {"supplier_id", " 77 "},
                                                    {"auth_type", "api-key-header"}},
                                                   R"({"api_key":" k "})"),
                                           product);

  EXPECT_EQ(result.marketplace_code, "pazarama");
  // The reply's text appears twice, once as an item result and once as the general message.
  EXPECT_EQ(result.message,
            "Canlı ürün gönderim HTTP isteği başarılı. API mesajı: "
            "Kalem sonucu: hata=Ürün kaydedildi.; Ürün kaydedildi.");
  EXPECT_FALSE(result.batch_request_id.has_value());
  // The header type needs a key, and this account has no credentials, so the call fails before it
  // reaches the server. That is why exactly one request is recorded below.
  EXPECT_EQ(user_error_text([&] {
              marketplace_adapter_for("pazarama")
                  ->submit_product(account("pazarama", {{"submit_mode", "live"},
                                                        {"auth_type", "api-key-header"}}),
                                   product);
            }),
            "api_key bos olamaz.");
  const auto requests = fake.requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "PATCH");
  EXPECT_EQ(requests[0].target, "/product/create");
  // Compared as text, so the order of the fields in the body counts as well as their values.
  EXPECT_EQ(requests[0].body, nlohmann::ordered_json(product).dump());
  EXPECT_EQ(requests[0].header("Content-Type"), "application/json");
  EXPECT_EQ(requests[0].header("Accept"), "application/json");
  EXPECT_EQ(requests[0].header("User-Agent"), "77 - SelfIntegration");
  EXPECT_EQ(requests[0].header("x-api-key"), "k");
}

TEST_F(AdaptersLiveTest, LiveSendsOfTheGenericAdapterAnswerOrFailWithTheirOwnWords) {
  fake.route({"POST", "/bad"}, FakeReply{400, R"({"errors":[{"message":"x"}]})"});
  // Long enough to be cut: the body is 613 characters, 6 for the opening tag, 600 letters and 7
  // for the closing tag.
  fake.route({"POST", "/html"}, FakeReply{500, "<html>" + std::string(600, 'h') + "</html>"});
  fake.route({"POST", "/empty"}, FakeReply{204, ""});
  fake.route({"POST", "/batch"}, FakeReply{200, R"({"batchRequestId":"abc"})"});
  fake.route({"POST", "/made"}, FakeReply{201, R"({"data":{"id":9,"note":"Tamam"}})"});
  fake.route({"POST", "/broken"}, FakeReply{200, "{nope"});
  const auto product = kalvento::testing::two_variant_product();
  // Forces submit_mode to live, so each case below lists just the settings it is about.
  const auto submit = [&](json settings) {
    settings["submit_mode"] = "live";
    return marketplace_adapter_for("opencart")
        ->submit_product(account("opencart", settings), product);
  };
  const auto error = [&](json settings) { return user_error_text([&] { submit(settings); }); };

  // A JSON error body is read for its item errors, so the detail shows the message x instead of
  // the raw JSON.
  EXPECT_THAT(error({{"submit_path", "/bad"}}),
              StartsWith("Pazaryeri ürün gönderim isteği hata döndü: 400 Bad Request. Detay: "
                         "Kalem sonucu: hata=x"));
  // A body that is not JSON is quoted as it came, up to 500 characters and then three dots: 6
  // characters of the tag plus 494 letters.
  EXPECT_EQ(error({{"submit_path", "/html"}}),
            "Pazaryeri ürün gönderim isteği hata döndü: 500 Internal Server Error. Detay: <html>" +
                std::string(494, 'h') + "...");
  EXPECT_THAT(error({{"submit_path", "/broken"}}),
              StartsWith("Pazaryeri ürün gönderim JSON cevabı parse edilemedi: "));

  // An empty 204 reply is a success and not a JSON parse error. Both ids stay unset although an id
  // path is configured.
  const auto empty = submit({{"submit_path", "/empty"}, {"submit_response_id_path", "id"}});
  EXPECT_EQ(empty.marketplace_code, "opencart");
  EXPECT_EQ(empty.message, "Canlı ürün gönderim HTTP isteği başarılı.");
  EXPECT_FALSE(empty.external_product_id || empty.batch_request_id);

  // batchRequestId is found without any path setting and also serves as the message when the reply
  // offers no other text.
  const auto batch = submit({{"submit_path", "/batch"}});
  EXPECT_EQ(batch.batch_request_id, "abc");
  EXPECT_EQ(batch.message,
            "Canlı ürün gönderim HTTP isteği başarılı. API mesajı: batchRequestId=abc");

  // The dotted paths reach into nested objects, and the number 9 is returned as the text "9".
  const auto made = submit({{"submit_path", "/made"},
                            {"submit_response_id_path", "data.id"},
                            {"submit_response_message_path", "data.note"}});
  EXPECT_EQ(made.external_product_id, "9");
  EXPECT_EQ(made.message, "Canlı ürün gönderim HTTP isteği başarılı. API mesajı: Tamam");
  // An id path that leads nowhere gives no product id, but the submission still succeeds, since
  // the server has already accepted it.
  EXPECT_FALSE(submit({{"submit_path", "/made"}, {"submit_response_id_path", "data.none"}})
                   .external_product_id.has_value());

  // Taken after the cases that do reach the server. The calls below must all fail before sending,
  // so the count has to be the same at the end.
  const std::size_t sent = fake.requests().size();
  EXPECT_EQ(error({{"submit_method", "DELETE"}}), "Desteklenmeyen submit_method: DELETE");
  // An empty method is refused as it stands; it does not fall back to a default.
  EXPECT_EQ(error({{"submit_method", ""}}), "Desteklenmeyen submit_method: ");
  EXPECT_EQ(error({{"submit_path", " "}}), "path bos olamaz.");
  // A placeholder in the path has to be filled from the settings, so a missing supplier_id stops
  // the request.
  EXPECT_EQ(error({{"submit_path", "/s/{supplierId}"}}), "supplier_id bos olamaz.");
  // Both the address and the credentials are unusable here, and the address is reported, which
  // fixes the order of the two checks.
  EXPECT_EQ(user_error_text([&] {
              marketplace_adapter_for("opencart")
                  ->submit_product(
                      account("opencart", {{"submit_mode", "live"}, {"base_url", " "}}, "{broken"),
                      product);
            }),
            "base_url bos olamaz.");
  // The message names submit_method even though the setting at fault is price_stock_method,
  // because both go through the same wording.
  EXPECT_EQ(user_error_text([&] {
              marketplace_adapter_for("opencart")
                  ->sync_price_stock(account("opencart", {{"price_stock_mode", "live"},
                                                          {"price_stock_method", "GET"}}),
                                     kalvento::testing::two_variant_price_stock());
            }),
            "Desteklenmeyen submit_method: GET");
  // Credentials may travel over plain http to this computer alone, so a remote http address is
  // refused once a token is set. The .invalid domain is reserved and never resolves, and the
  // expected text shows that the refusal comes from the rule and not from a failed lookup.
  EXPECT_EQ(user_error_text([&] {
              marketplace_adapter_for("opencart")
                  ->submit_product(account("opencart",
                                           {{"submit_mode", "live"},
                                            {"base_url", "http://shop.example.invalid"},
                                            {"auth_type", "bearer"}},
                                           R"({"token":"t"})"),
                                   product);
            }),
            "Pazaryeri ürün gönderim isteği başarısız: kimlik bilgileri şifresiz http ile "
            "yalnızca bu bilgisayara gönderilir; adres https ile başlamalı");
  EXPECT_EQ(fake.requests().size(), sent);
}

TEST_F(AdaptersLiveTest, PriceStockAndInvoiceLinksGoLiveOnTheirOwnModes) {
  const auto generic = marketplace_adapter_for("woocommerce");
  // submit_mode is not set, so this also shows that price_stock_mode alone is enough to go live.
  // No path is given either, and the default one is checked below.
  const auto sync = generic->sync_price_stock(
      account("woocommerce",
              {{"price_stock_mode", "live"}, {"price_stock_response_message_path", "message"}}),
      kalvento::testing::two_variant_price_stock());
  EXPECT_EQ(sync.marketplace_code, "woocommerce");
  EXPECT_EQ(sync.message, "Canlı fiyat/stok HTTP isteği başarılı. API mesajı: Fiyat/stok alındı.");

  // No message path is set here, and the result ends after the success sentence, without the part
  // that quotes the API.
  const auto invoice =
      generic->submit_invoice_link(account("woocommerce", {{"invoice_submission_mode", "live"}}),
                                   kalvento::testing::sample_invoice_link());
  EXPECT_EQ(invoice.message, "Canlı fatura link gönderim HTTP isteği başarılı.");

  const auto requests = fake.requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].target, "/products/price-stock");
  EXPECT_EQ(requests[1].target, "/orders/invoice-link");
  // Checks the exact bytes, field order included, since the payload is sent without being wrapped
  // or renamed.
  EXPECT_EQ(requests[1].body,
            R"({"invoice_id":7,"order_id":9,"marketplace_order_id":"TY-1001",)"
            R"("invoice_number":"KLV2026000000001",)"
            R"("document_url":"https://fatura.example.com/KLV2026000000001.pdf"})");
}

TEST_F(AdaptersLiveTest, LiveReadsFindOrdersCategoriesAndBrandsWhereverTheAnswerKeepsThem) {
  const auto pazarama = marketplace_adapter_for("pazarama");
  const auto catalog = pazarama->fetch_catalog(
      account("pazarama", {{"catalog_mode", "live"}, {"auth_type", "basic"}},
              R"({"api_key":"k","api_secret":"s"})"));
  EXPECT_EQ(catalog.categories.size(), 12u);
  // The full path joins the parent's name and the category's own name with " > ".
  EXPECT_EQ(catalog.categories[1].full_path, "Kategori 1 > Kategori 4");
  EXPECT_EQ(catalog.brands.size(), 25u);
  // azpz is the Base64 form of "k:s", the key and the secret joined by a colon as HTTP Basic
  // authentication requires.
  EXPECT_EQ(fake.requests()[0].header("Authorization"), "Basic azpz");

  // No auth_type and no credentials are given, so a live read works without authentication.
  const auto orders = pazarama->fetch_orders(account("pazarama", {{"order_mode", "live"}}), 1);
  ASSERT_EQ(orders.size(), 3u);
  EXPECT_EQ(orders[0].marketplace_order_id, "900000");
  EXPECT_EQ(orders[0].items[0].quantity, 2);

  fake.route(
      {"GET", "/orders"},
      FakeReply{200, R"({"data":{"content":[{"id":"G1","items":[{"name":"A","price":2}]}]}})"});
  // The configured array path result.none does not exist in the reply, so the adapter searches on
  // its own and finds the orders under data.content.
  const auto generic_orders =
      marketplace_adapter_for("opencart")
          ->fetch_orders(
              account("opencart", {{"order_mode", "live"}, {"order_array_path", "result.none"}}),
              1);
  ASSERT_EQ(generic_orders.size(), 1u);
  EXPECT_EQ(generic_orders[0].marketplace_order_id, "G1");

  // A brand without an id under any of the accepted names fails the whole catalog read instead of
  // being skipped, and the message lists the names that were tried.
  fake.route({"GET", "/brand/getBrands"}, FakeReply{200, R"({"brands":[{"name":"Adsız"}]})"});
  EXPECT_EQ(user_error_text([&] {
              pazarama->fetch_catalog(account("pazarama", {{"catalog_mode", "live"}}));
            }),
            R"(Zorunlu alan bulunamadi: ["id", "brandId", "brand_id"])");

  const std::size_t sent = fake.requests().size();
  // The generic adapter has no live catalog: even with catalog_mode set to live it answers with
  // its local categories, and the request count stays the same.
  const auto generic_catalog = marketplace_adapter_for("opencart")
                                   ->fetch_catalog(account("opencart", {{"catalog_mode", "live"}}));
  EXPECT_EQ(generic_catalog.categories[0].marketplace_category_id, "generic-100");
  EXPECT_EQ(fake.requests().size(), sent);
}

}  // namespace
}  // namespace kalvento::core::marketplaces
