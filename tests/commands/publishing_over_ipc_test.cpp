#include <gtest/gtest.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "fakes/fake_marketplace.h"
#include "support/browser_app.h"
#include "support/db_rows.h"
#include "support/publishing_catalog.h"
#include "support/set_clock.h"

namespace kalvento::commands {
namespace {

using kalvento::testing::db_rows;
using nlohmann::json;
using Texts = std::vector<std::string>;

constexpr const char* kProductsPath = "/integration/product/sellers/5/products";

// The program in browser mode, driven over its HTTP bridge as the front-end drives it, publishing
// the mapped product of the publishing fixture to the fake marketplace: first from the profile
// that owns the catalog, then from a shop profile that reads that catalog with an account of its
// own.
class PublishingOverIpcTest : public ::testing::Test {
 protected:
  json ok(const std::string& command, const json& args = json::object()) {
    const json answer = app_.invoke(command, args);
    EXPECT_TRUE(answer.contains("ok")) << command << ": " << answer.dump();
    return answer.value("ok", json());
  }

  static json request(json record) { return {{"request", std::move(record)}}; }

  std::size_t submissions() const {
    std::size_t count = 0;
    for (const auto& sent : fake_.requests()) count += sent.path == kProductsPath;
    return count;
  }

  // The running profile's Trendyol account on the fake, then check, preview, queue and run:
  // answers the product's cell of the running profile's matrix after the batch check.
  json publish(const std::string& account_name) {
    const json settings = {{"base_url", fake_.base_url()},   {"supplier_id", "5"},
                           {"auth_type", "basic"},           {"submit_mode", "live"},
                           {"batch_result_mode", "live"},    {"default_cargo_company_id", "10"},
                           {"default_dimensional_weight", 2}};
    ok("save_marketplace_account",
       request({{"marketplace_id", 1},
                {"name", account_name},
                {"credentials", R"({"api_key":"k","api_secret":"s","supplier_id":"5"})"},
                {"settings", settings.dump()},
                {"is_active", true}}));

    const json readiness =
        ok("check_product_readiness", request({{"product_id", 1}, {"marketplace_id", 1}}));
    EXPECT_EQ(readiness["status"], "ready") << readiness.dump();
    const json preview =
        ok("preview_product_marketplace_payload", {{"productId", 1}, {"marketplaceId", 1}});
    EXPECT_EQ(preview["request_body"]["items"].size(), 3u);

    const std::size_t sent_before = submissions();
    ok("enqueue_publish_product", {{"productId", 1}, {"marketplaceId", 1}});
    const json run = ok("run_due_jobs", {{"limit", 5}});
    EXPECT_EQ(run["processed_count"], 1) << run.dump();
    EXPECT_EQ(submissions(), sent_before + 1);
    EXPECT_EQ(json::parse(fake_.requests().back().body)["items"].size(), 3u);
    EXPECT_EQ(cell(account_name)["last_publish_status"], "pending");

    clock_.advance(std::chrono::seconds(30));
    const json checked = ok("run_due_jobs", {{"limit", 5}});
    EXPECT_EQ(checked["runs"][0]["job"]["job_type"], "check_marketplace_batch") << checked.dump();
    return cell(account_name);
  }

  // Product 1's cell under the named account in the running profile's matrix.
  json cell(const std::string& account_name) {
    const json matrix = ok("list_marketplace_publication_matrix");
    EXPECT_EQ(matrix["columns"].size(), 1u) << matrix["columns"].dump();
    for (const auto& product : matrix["products"]) {
      if (product["product_id"] != 1) continue;
      for (const auto& cell : product["marketplaces"]) {
        if (cell["account_name"] == account_name) return cell;
      }
    }
    ADD_FAILURE() << "no cell of product 1 under " << account_name << ": " << matrix.dump();
    return json::object();
  }

  kalvento::testing::SetClock clock_{kalvento::testing::test_epoch()};
  kalvento::testing::FakeMarketplace fake_;
  kalvento::testing::BrowserApp app_;
};

TEST_F(PublishingOverIpcTest, AShopPublishesItsMainCatalogsProductWithItsOwnAccount) {
  const json owner = ok("list_membership_profiles")["profiles"][0];
  const std::string owner_db = owner["database_path"];
  kalvento::testing::seed_publishing_catalog(owner_db);

  const json owned = publish("Trendyol Mağaza");
  EXPECT_EQ(owned["last_publish_status"], "success");
  EXPECT_EQ(owned["is_managed"], 1);

  const json created = ok("create_profile", request({{"name", "Mağaza"},
                                                     {"catalog_scope", "main_catalog"},
                                                     {"main_catalog_profile_id", owner["id"]}}));
  json shop;
  for (const auto& profile : created["profiles"]) {
    if (profile["name"] == "Mağaza") shop = profile;
  }
  ok("activate_profile", request({{"profile_id", shop["id"]}}));

  const json shops = publish("Mağaza Trendyol");
  EXPECT_EQ(shops["last_publish_status"], "success");
  EXPECT_EQ(submissions(), 2u);
  const json published =
      ok("list_marketplace_publish_syncs", request({{"marketplace_id", 1}, {"status", "all"}}));
  ASSERT_EQ(published.size(), 1u);
  EXPECT_EQ(published[0]["product_name"], "Basic Tişört") << "read from the main catalog";

  // Each profile keeps its own readiness and publication rows; the shop's name the main
  // catalog's product, which its own file does not hold.
  const std::string shop_db = shop["database_path"];
  for (const auto& db : {owner_db, shop_db}) {
    EXPECT_EQ(db_rows(db, "SELECT product_id, status FROM product_marketplace_readiness"),
              Texts{"1|ready"});
    EXPECT_EQ(db_rows(db, "SELECT product_id, last_publish_status FROM product_marketplace_syncs"),
              Texts{"1|success"});
  }
  EXPECT_EQ(db_rows(shop_db, "SELECT COUNT(*) FROM products"), Texts{"0"});
}

}  // namespace
}  // namespace kalvento::commands
