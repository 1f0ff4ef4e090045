/*
 * Calls the payload preview command on a seeded catalog and checks the request body it returns or
 * the error it gives. The refusal test changes the catalog step by step without restoring it, so
 * its later errors also show which check runs before which.
 */
#include "core/publishing/payload_preview.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/json_columns.h"
#include "support/publishing_catalog.h"

namespace kalvento::core::publishing {
namespace {

using kalvento::testing::column;
using kalvento::testing::keys_of;
using nlohmann::json;
using nlohmann::ordered_json;
using Texts = std::vector<std::string>;

// A missing marketplace, product or active category mapping gives this same text, so the tests
// cannot tell from it which row was absent.
constexpr const char* kNotFound =
    "no rows returned by a query that expected to return at least one row";

class PayloadPreviewTest : public kalvento::testing::PublishingCatalogTest {
 protected:
  static json ids(std::int64_t product_id, std::int64_t marketplace_id) {
    return {{"productId", product_id}, {"marketplaceId", marketplace_id}};
  }
};

TEST_F(PayloadPreviewTest, ShowsTrendyolsRequestBodyWithOneItemPerVariant) {
  const ordered_json preview = ok("preview_product_marketplace_payload", ids(kProduct, kTrendyol));
  EXPECT_EQ(keys_of(preview),
            (Texts{"product_id", "marketplace_id", "marketplace_code", "request_body"}));
  EXPECT_EQ(preview["product_id"], 1);
  EXPECT_EQ(preview["marketplace_code"], "trendyol");
  ASSERT_TRUE(preview["request_body"].is_object());
  const ordered_json& items = preview["request_body"]["items"];
  EXPECT_EQ(column(items, "barcode"), (Texts{"8690001", "8690002", "8690003"}));
  // The account setting is the text "10", while the request body carries the number 10.
  EXPECT_EQ(items[0]["cargoCompanyId"], 10) << "the account's defaults reach the body";
  // A preview shows what would be sent without queueing a job for it.
  EXPECT_EQ(rows("SELECT COUNT(*) FROM jobs"), Texts{"0"});
}

TEST_F(PayloadPreviewTest, ATrendyolMarketplaceWithoutAnActiveAccountIsStillPreviewed) {
  // The items come from the catalog, so losing the account's defaults does not reduce the three
  // variants.
  exec("UPDATE marketplace_accounts SET is_active = 0");
  const ordered_json preview = ok("preview_product_marketplace_payload", ids(kProduct, kTrendyol));
  EXPECT_EQ(preview["request_body"]["items"].size(), 3u);
}

// Pazarama gets an account, a category mapping and a brand mapping first, so its refusal comes
// from the marketplace itself and not from missing setup.
TEST_F(PayloadPreviewTest, RefusesWhatCannotBePreviewed) {
  exec(R"(
    INSERT INTO marketplace_accounts (marketplace_id, name, credentials_encrypted, is_active,
                                      created_at, updated_at)
      VALUES (2, 'Pazarama', '{"api_key":"k"}', 1, 't', 't');
    INSERT INTO category_mappings (marketplace_id, source_category_path, marketplace_category_id,
                                   created_at, updated_at)
      VALUES (2, 'Giyim > Tişört', 'p-1', 't', 't');
    INSERT INTO brand_mappings (marketplace_id, source_brand, marketplace_brand_id, is_approved,
                                created_at, updated_at)
      VALUES (2, 'Marka', 'p-77', 1, 't', 't');)");
  const std::string only_trendyol = "Önizleme şu an yalnızca Trendyol için destekleniyor.";
  EXPECT_EQ(error("preview_product_marketplace_payload", ids(kProduct, kPazarama)), only_trendyol);
  EXPECT_EQ(error("preview_product_marketplace_payload", ids(999, kPazarama)), only_trendyol)
      << "the product is not read";
  // Marketplace 99 has no row, so it fails as not found before the question of support arises.
  EXPECT_EQ(error("preview_product_marketplace_payload", ids(kProduct, 99)), kNotFound);
  EXPECT_EQ(error("preview_product_marketplace_payload", ids(999, kTrendyol)), kNotFound);

  exec("UPDATE product_variants SET sale_price = NULL WHERE id = 2");
  EXPECT_EQ(error("preview_product_marketplace_payload", ids(kProduct, kTrendyol)),
            "Satış fiyatı geçersiz.");
  // Variant 2 still has no price, yet the error changes to not found: the mapping lookup comes
  // before the variant checks.
  exec("UPDATE category_mappings SET is_active = 0 WHERE marketplace_id = 1");
  EXPECT_EQ(error("preview_product_marketplace_payload", ids(kProduct, kTrendyol)), kNotFound);

  // Credentials whose keyring item cannot be read fail here as they would fail the job.
  exec(
      "UPDATE marketplace_accounts SET credentials_encrypted = 'keyring:v1:marketplace-account:x'"
      " WHERE id = 1");
  // The mapping is still inactive here, so the credentials are read before the payload is built. A
  // result of 0 from rfind means the text starts with this prefix; the keychain's own detail after
  // it is left open.
  EXPECT_EQ(error("preview_product_marketplace_payload", ids(kProduct, kTrendyol))
                .rfind("Credential keychain'den okunamadi: ", 0),
            0u);
}

}  // namespace
}  // namespace kalvento::core::publishing
