// A variant linked by hand to a listing already on one marketplace: that marketplace is sent the
// listing's identifiers, the other marketplace the local ones.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/price_stock/job_payload.h"
#include "support/job_queue_test.h"

namespace kalvento::core::price_stock {
namespace {

using kalvento::testing::kGenericShop;
using kalvento::testing::kPazarama;
using nlohmann::json;

// Both marketplaces get the same product, readiness and a live account, so the manual link is the
// only difference between them. What each one was told is read from the request bodies that the
// fake recorded.
class ListingIdentifiersTest : public kalvento::testing::JobQueueTest {
 protected:
  ListingIdentifiersTest() {
    product = seed_product();
    for (const std::int64_t marketplace : {kPazarama, kGenericShop}) {
      readiness(product, marketplace);
      live_account(marketplace);
    }
  }

  // Links the product's variant by hand to a listing of the generic shop with these identifiers.
  void link(const json& barcode, const json& sku) {
    // A match is saved for an account and not for a marketplace, so the id of the shop's account
    // is looked up first. Barcode and SKU are json values so that a test can pass null for a
    // missing one.
    const std::string account = row(
        fmt::format("SELECT id FROM marketplace_accounts WHERE marketplace_id = {}", kGenericShop));
    ok("save_published_product_manual_match",
       request({{"account_id", std::stoll(account)},
                {"marketplace_product_id", "LIST-9"},
                {"barcode", barcode},
                {"sku", sku},
                {"local_product_id", product},
                {"local_variant_id", first_variant(product)}}));
  }

  std::optional<core::jobs::JobRunResult> send(std::int64_t marketplace) {
    // Puts the job straight into the queue and runs a single step. Nothing else may be due at that
    // point, or step() could pick another job.
    seed_job("sync_price_stock",
             payload_text(SyncPriceStockJobPayload{product, marketplace, false, "price_stock"}));
    return step();
  }

  // The identifiers the marketplace received on the path, "barcode/sku".
  std::string received(const std::string& path) const {
    // The first request on the path wins, so a second send to the same marketplace would not show
    // here.
    for (const auto& request : fake.requests()) {
      if (request.path != path) continue;
      const json variant = json::parse(request.body)["variants"][0];
      return variant["barcode"].get<std::string>() + "/" + variant["sku"].get<std::string>();
    }
    return "nothing";
  }

  std::int64_t product = 0;
};

TEST_F(ListingIdentifiersTest, TheLinkedMarketplaceGetsTheListingsIdentifiers) {
  link("8680000000099", "LST-SKU");
  ASSERT_EQ(send(kGenericShop)->job.status, "success");
  ASSERT_EQ(send(kPazarama)->job.status, "success");
  EXPECT_EQ(received("/products/price-stock"), "8680000000099/LST-SKU");
  // Pazarama has no link, so it gets the seeded identifiers, which are built from the product id:
  // product 1 gives 86910/SKU-1-0.
  EXPECT_EQ(received("/product/updateStockPrice"),
            fmt::format("869{}0/SKU-{}-0", product, product));
}

TEST_F(ListingIdentifiersTest, ALinkWithoutTheListingsBarcodeIsRefusedAndNothingIsSent) {
  // The SKU alone is not enough to address the listing. The job stops before any request instead
  // of falling back to the local barcode.
  link(nullptr, "LST-SKU");
  const auto run = send(kGenericShop);
  EXPECT_EQ(run->message,
            fmt::format("Varyant #{} pazaryerindeki bir ürüne elle bağlı, ancak o ürünün barkodu "
                        "kayıtlı değil; fiyat/stok o ürüne gönderilemez. Eşleştirmeyi ürünün "
                        "barkoduyla yeniden kaydedin.",
                        first_variant(product)));
  EXPECT_EQ(received("/products/price-stock"), "nothing");
  // The failure is recorded for this marketplace, and its stock stays NULL because none was sent.
  EXPECT_EQ(row(fmt::format("SELECT last_price_stock_status, marketplace_stock_quantity FROM "
                            "product_marketplace_syncs WHERE marketplace_id = {}",
                            kGenericShop)),
            "failed|NULL");
  // The refusal concerns only the linked marketplace; the same product still goes to the other
  // one.
  ASSERT_EQ(send(kPazarama)->job.status, "success");
}

}  // namespace
}  // namespace kalvento::core::price_stock
