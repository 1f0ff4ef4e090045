/*
 * Checks what the marketplace adapters answer when an operation is not live: fixed sample catalogs
 * and orders, product ids built locally, and messages that summarize the payload that would have
 * been sent. No server is started, so a call that went out to the network by mistake would not
 * give the expected answer. The first tests go through marketplace_adapter_for() and the adapters
 * it returns, and the last one calls the summary helpers directly. The messages are compared as
 * text, so spacing, number format and the dash for a missing value all matter.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "core/marketplaces/local_results.h"
#include "core/marketplaces/marketplace_adapter.h"
#include "support/marketplace_payloads.h"
#include "support/user_error_text.h"

namespace kalvento::core::marketplaces {
namespace {

using kalvento::testing::user_error_text;
using ::testing::StartsWith;

// Credentials are always absent here, since local answers need none. The settings text goes
// through unparsed, so a test can pass broken JSON or no settings at all.
MarketplaceAccountContext account(std::string code, std::optional<std::string> settings) {
  return {1, 3, std::move(code), std::nullopt, std::move(settings)};
}

TEST(AdaptersLocalTest, TheCodeChoosesTheAdapterByteForByte) {
  // Case, a leading space and extra characters all matter: near misses such as "Trendyol" and
  // "trendyol2" get the generic adapter, and so do an empty code and other shop systems, rather
  // than an error.
  const std::pair<const char*, const char*> cases[] = {
      {"trendyol", "trendyol"},   {"pazarama", "pazarama"}, {"Trendyol", "generic"},
      {" trendyol", "generic"},   {"trendyol2", "generic"}, {"opencart", "generic"},
      {"woocommerce", "generic"}, {"", "generic"},
  };
  for (const auto& [code, adapter] : cases) {
    EXPECT_EQ(marketplace_adapter_for(code)->code(), adapter) << code;
  }
}

TEST(AdaptersLocalTest, AnOperationThatIsNotLiveAnswersWithItsLocalResult) {
  const auto product = kalvento::testing::two_variant_product();
  const auto prices = kalvento::testing::two_variant_price_stock();
  const auto invoice = kalvento::testing::sample_invoice_link();
  // The three adapters share this text and differ just in the prefix before it.
  const std::string invoice_text =
      "invoice_id=7 order_id=9 marketplace_order_id=TY-1001 invoice_number=KLV2026000000001 "
      "document_url=https://fatura.example.com/KLV2026000000001.pdf";
  // One row for each adapter, with settings that come close to live without being so. "Live" and "
  // live" do not switch Pazarama over, because the mode is compared exactly. The generic row does
  // say live for the catalog, but that adapter still answers locally; its other operations have no
  // live mode set.
  const struct {
    const char* code;
    std::optional<std::string> settings;
    const char* first_category;
    const char* first_brand;
    const char* order_id;
    const char* product_id;
    const char* submit_prefix;
    const char* sync_prefix;
    const char* invoice_prefix;
  } cases[] = {
      {"trendyol", std::nullopt, "ty-100", "tyb-1", "TY-LOCAL-1001", "ty-local-42",
       "Trendyol gönderim payload'u hazırlandı: trendyol_item_count=2 first_item="
       "barcode=\"8690000000071\" stock_code=\"ELB-KRM-M\" category_id=411 brand_id=1791 "
       "image_count=2 vat_rate=18.5 dimensional_weight=1 attribute_count=3; name=Pamuklu Elbise",
       "Trendyol fiyat/stok payload'u hazırlandı: trendyol_item_count=2 total_stock=8 "
       "first_item=barcode=8690000000071 sale_price=100 list_price=100 stock=5; product_id=42",
       "Trendyol fatura link payload'u hazırlandı: "},
      {"pazarama", R"({"submit_mode":"Live","order_mode":" live"})", "pz-100", "pzb-1",
       "PZ-LOCAL-1001", "pz-local-42", "Pazarama gönderim payload'u hazırlandı: name=",
       "Pazarama fiyat/stok payload'u hazırlandı: product_id=42",
       "Pazarama fatura link payload'u hazırlandı: "},
      {"opencart", R"({"catalog_mode":"live","base_url":"http://127.0.0.1:9"})", "generic-100",
       "generic-brand", "GEN-LOCAL-1001", "generic-local-42",
       "Generic gönderim payload'u hazırlandı: name=",
       "Generic fiyat/stok payload'u hazırlandı: product_id=42",
       "Generic fatura link payload'u hazırlandı: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    const auto adapter = marketplace_adapter_for(c.code);
    const auto context = account(c.code, c.settings);

    const auto catalog = adapter->fetch_catalog(context);
    // Stops the test here if the list is empty, because the next line reads its first element.
    ASSERT_FALSE(catalog.categories.empty());
    EXPECT_EQ(catalog.categories[0].marketplace_category_id, c.first_category);
    EXPECT_EQ(catalog.brands[0].marketplace_brand_id, c.first_brand);

    const auto orders = adapter->fetch_orders(context, 1);
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_EQ(orders[0].marketplace_order_id, c.order_id);
    // The line id is derived from the order id, for example TY-LOCAL-1001-1.
    EXPECT_EQ(orders[0].items[0].marketplace_line_id, std::string(c.order_id) + "-1");

    const auto submission = adapter->submit_product(context, product);
    EXPECT_EQ(submission.marketplace_code, adapter->code());
    // The id ends in 42, the product id of the payload, so a local id can be traced back to its
    // product.
    EXPECT_EQ(submission.external_product_id, c.product_id);
    EXPECT_FALSE(submission.batch_request_id.has_value());
    // Just the start is compared, because the full product and price summaries have their own test
    // below.
    EXPECT_THAT(submission.message, StartsWith(c.submit_prefix));

    const auto sync = adapter->sync_price_stock(context, prices);
    EXPECT_THAT(sync.message, StartsWith(c.sync_prefix));
    EXPECT_FALSE(sync.batch_request_id.has_value());

    EXPECT_EQ(adapter->submit_invoice_link(context, invoice).message,
              c.invoice_prefix + invoice_text);
  }
}

TEST(AdaptersLocalTest, LocalBatchChecksEndAtOnceAndTheDefaultOrderReadIgnoresTheOptions) {
  const auto pazarama = marketplace_adapter_for("pazarama");
  // The settings are not valid JSON, yet the call succeeds: this adapter answers a batch check
  // without reading them.
  const auto unsupported = pazarama->fetch_batch_result(account("pazarama", "{broken"), "B-1");
  EXPECT_EQ(unsupported.marketplace_code, "pazarama");
  EXPECT_EQ(unsupported.batch_request_id, "B-1");
  EXPECT_EQ(unsupported.status, "unsupported");
  EXPECT_EQ(unsupported.message, "Bu pazaryeri için batch sonuç sorgulama desteklenmiyor.");
  // An unsupported check counts as finished and successful, so a caller that waits for is_finished
  // does not keep asking.
  EXPECT_TRUE(unsupported.is_finished && unsupported.is_success);

  // Any mode other than live would do; with "stub" the Trendyol adapter reports success at once
  // and repeats the batch id in its message.
  const auto trendyol =
      marketplace_adapter_for("trendyol")
          ->fetch_batch_result(account("trendyol", R"({"batch_result_mode":"stub"})"), "B-2");
  EXPECT_EQ(trendyol.status, "SUCCESS");
  EXPECT_EQ(trendyol.message, "Trendyol batch sonucu mock olarak başarılı: B-2");
  EXPECT_TRUE(trendyol.is_finished && trendyol.is_success);

  // These values would narrow a live read. The local answer is the same sample order with or
  // without them.
  const MarketplaceOrderFetchOptions options{1, 2, "Created", 1};
  const auto generic = marketplace_adapter_for("woocommerce");
  // The empty braces make an optional without a value, so the account has no settings at all, not
  // an empty text.
  EXPECT_EQ(generic->fetch_orders_with_options(account("woocommerce", {}), options)[0]
                .marketplace_order_id,
            "GEN-LOCAL-1001");
  EXPECT_EQ(marketplace_adapter_for("trendyol")
                ->fetch_orders_with_options(account("trendyol", {}), options)[0]
                .marketplace_order_id,
            "TY-LOCAL-1001");
}

TEST(AdaptersLocalTest, UnreadableSettingsFailEveryOperationThatReadsThem) {
  // The same key appears twice, which is refused even though the two values alone would be
  // readable. Column 33 is the closing quote of the second order_mode: the first key and its value
  // end at column 20, the comma is 21, and the second key fills 22 to 33.
  const auto context = account("pazarama", R"({"order_mode":"live","order_mode":"stub"})");
  const std::string error =
      "Pazaryeri HTTP ayarlari gecersiz: duplicate field `order_mode` at line 1, column 33";
  // The context keeps the code pazarama throughout; the adapter is chosen by the loop, and the
  // message is the same for each.
  for (const char* code : {"trendyol", "pazarama", "opencart"}) {
    const auto adapter = marketplace_adapter_for(code);
    EXPECT_EQ(user_error_text([&] { adapter->fetch_orders(context, 5); }), error) << code;
    EXPECT_EQ(user_error_text([&] {
                adapter->submit_product(context, kalvento::testing::two_variant_product());
              }),
              error)
        << code;
  }
  // Trendyol has to read its settings to learn the catalog mode, so the same error appears here.
  EXPECT_EQ(user_error_text([&] { marketplace_adapter_for("trendyol")->fetch_catalog(context); }),
            error);
  // The generic adapter answers its catalog without looking at the settings, so the bad JSON goes
  // unnoticed. "<no error>" is what the helper returns when nothing was thrown.
  EXPECT_EQ(user_error_text([&] { marketplace_adapter_for("opencart")->fetch_catalog(context); }),
            "<no error>");
}

TEST(LocalResultsTest, SummariesDescribeThePayloadOnOneLine) {
  const auto product = kalvento::testing::two_variant_product();
  // Values are printed as they are: the blank description and the space before 411 stay in the
  // summary. An option without a value shows as a dash, as in Kırmızı/M/-.
  EXPECT_EQ(summarize_product_payload(product),
            "name=Pamuklu Elbise description=    brand=Koton category_path=Giyim > Elbise "
            "marketplace_category= 411  marketplace_brand=1791 image_count=2 cargo_company=- "
            "default_dimensional_weight=- default_vat_rate=18.5 attribute_count=2 variant_count=2 "
            "total_stock=8 first_variant=#7 sku=ELB-KRM-M barcode=8690000000071 "
            "options=Renk:Kırmızı/M/- price=100 TRY stock=5 attribute_count=1");
  // An empty payload is summarized without failing. Missing optional fields show a dash, while
  // required text fields such as name show nothing after the equals sign.
  EXPECT_EQ(summarize_product_payload(MarketplaceProductPayload{}),
            "name= description=- brand=- category_path=- marketplace_category= "
            "marketplace_brand= image_count=0 cargo_company=- default_dimensional_weight=- "
            "default_vat_rate=- attribute_count=0 variant_count=0 total_stock=0 first_variant=-");

  // The stocks 3, 0 and -1 add up to 2, so a negative stock lowers the total and is not treated as
  // zero.
  MarketplacePriceStockPayload prices{
      5,
      {{1, "a", "b", 1199.9, "TRY", 3}, {2, "c", "d", 1, "TRY", 0}, {3, "e", "f", 1, "TRY", -1}}};
  EXPECT_EQ(summarize_price_stock_payload(prices),
            "product_id=5 variant_count=3 total_stock=2 first_variant=#1 sku=a barcode=b "
            "price=1199.9 TRY stock=3");

  // Large and small numbers are written out in full, without an exponent, and the shortest decimal
  // form is kept.
  EXPECT_EQ(display_number(1e21), "1000000000000000000000");
  EXPECT_EQ(display_number(0.0001), "0.0001");
  EXPECT_EQ(display_number(-2.5), "-2.5");
  // The sample orders follow the same exact match as the adapters: "Trendyol" with a capital
  // letter gets the generic order.
  EXPECT_EQ(mock_orders_for_marketplace("Trendyol")[0].items[0].barcode, "GEN000000000001");
}

}  // namespace
}  // namespace kalvento::core::marketplaces
