/*
 * Checks the readiness list, which evaluates a window of products for one marketplace, counts
 * their gaps and returns one filtered page. The fixture derives products 2 to 6 from the ready
 * product 1 and gives them known gaps, so counters and ids can be predicted. Two limits act one
 * after the other: "limit" bounds the products evaluated, then the filter, "offset" and
 * "item_limit" choose the rows returned. Unlike a single check, listing stores no readiness rows.
 */
#include "core/publishing/readiness_list.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/json_columns.h"
#include "support/publishing_catalog.h"

namespace kalvento::core::publishing {
namespace {

using kalvento::testing::column;
using nlohmann::json;
using nlohmann::ordered_json;
using Texts = std::vector<std::string>;

// The fixture's ready product and copies of it with one gap each, the newest last.
class ReadinessListTest : public kalvento::testing::PublishingCatalogTest {
 protected:
  // Product 1 must still be complete while it is copied, because each copy takes over its columns,
  // variants and images.
  ReadinessListTest() {
    copy(2, "brand = NULL");                                // brand
    copy(3, "status = 'passive'");                          // blocked, no gap counter
    copy(4, "name = name", false);                          // image
    copy(5, "category_path = 'Ev > Mutfak'", true, false);  // category and variant
    copy(6, "xml_source_id = 2");                           // a marketplace listing: never listed
    // Has to come after the copies: copy() duplicates the variants of product 1, so an earlier XL
    // would give the copies an attribute gap too.
    exec("UPDATE product_variants SET option_2_value = 'XL' WHERE product_id = 1 AND id = 3");
  }

  // A copy of product 1 as product `id`, updated after every earlier one, changed by `set`.
  void copy(int id, const char* set, bool images = true, bool variants = true) {
    // The id is also the day in updated_at, which makes higher ids newer but limits them to one
    // digit. `set` is pasted in as an SQL assignment, so a copy that needs no column change passes
    // "name = name".
    exec(fmt::format(R"(
      INSERT INTO products (id, supplier_id, xml_source_id, name, description, brand,
                            category_path, status, created_at, updated_at)
        SELECT {0}, supplier_id, xml_source_id, name || ' {0}', description, brand, category_path,
               status, created_at, '2024-01-0{0}T00:00:00+00:00' FROM products WHERE id = 1;
      UPDATE products SET {1} WHERE id = {0};)",
                     id, set));
    if (variants) {
      exec(fmt::format(R"(
        INSERT INTO product_variants (product_id, sku, barcode, option_1_name, option_1_value,
                                      option_2_name, option_2_value, sale_price, stock_quantity,
                                      tax_rate, desi, created_at, updated_at)
          SELECT {0}, sku, barcode, option_1_name, option_1_value, option_2_name, option_2_value,
                 sale_price, stock_quantity, tax_rate, desi, created_at, updated_at
          FROM product_variants WHERE product_id = 1;)",
                       id));
    }
    if (images) {
      exec(fmt::format(R"(
        INSERT INTO product_images (product_id, image_url, sort_order, created_at)
          SELECT {0}, image_url, sort_order, created_at FROM product_images WHERE product_id = 1;)",
                       id));
    }
  }

  // Fixes the marketplace and wraps the arguments. The parameter hides the fixture's request(),
  // hence the explicit this.
  ordered_json list(json request) {
    request["marketplace_id"] = kTrendyol;
    return ok("list_product_readiness", this->request(request));
  }
};

TEST_F(ReadinessListTest, CountsEveryProductAndPagesThoseOfTheFilter) {
  const ordered_json all = list(json::object());
  ordered_json counters = all;
  counters.erase("items");
  // Product 5 adds to two counters, category and variant, while product 3 is blocked without
  // adding to any. That is how five blocked products come with five gap counters of 1. checked_at
  // is copied from the answer, so its value is not tested here.
  EXPECT_EQ(counters, ordered_json::parse(R"({
    "marketplace_id": 1, "checked_count": 5, "ready_count": 0, "blocked_count": 5,
    "missing_category_mapping_count": 1, "missing_brand_mapping_count": 1,
    "missing_attribute_mapping_count": 1, "missing_image_count": 1, "invalid_variant_count": 1,
    "filtered_count": 5, "offset": 0, "item_limit": 100,
    "checked_at": )" + json(all["checked_at"]).dump() +
                                          "}"));
  EXPECT_EQ(column(all["items"], "product_id"), (Texts{"5", "4", "3", "2", "1"}));
  EXPECT_EQ(all["items"][1], ordered_json::parse(R"({
    "product_id": 4, "name": "Basic Tişört 4", "brand": "Marka",
    "category_path": "Giyim > Tişört", "status": "active", "variant_count": 3, "image_count": 0,
    "readiness_status": "blocked", "missing_fields": ["Ürün görseli eksik."]})"));
  EXPECT_EQ(
      all["items"][0]["missing_fields"],
      ordered_json::parse(R"(["Pazaryeri kategori eşleşmesi eksik.", "Aktif varyant yok."])"));
  EXPECT_EQ(all["items"][0]["variant_count"], 0);

  // Filters are case-sensitive: "Ready" is unknown and, like an empty or null filter, returns the
  // whole list, whereas "ready" returns nothing.
  const struct {
    json filter;
    Texts ids;
  } cases[] = {
      {"ready", {}},
      {"blocked", {"5", "4", "3", "2", "1"}},
      {"category", {"5"}},
      {"brand", {"2"}},
      {"attribute", {"1"}},
      {"image", {"4"}},
      {"variant", {"5"}},
      {"Ready", {"5", "4", "3", "2", "1"}},
      {"", {"5", "4", "3", "2", "1"}},
      {nullptr, {"5", "4", "3", "2", "1"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.filter.dump());
    const ordered_json page = list({{"filter", c.filter}});
    EXPECT_EQ(column(page["items"], "product_id"), c.ids);
    EXPECT_EQ(page["filtered_count"], c.ids.size());
    EXPECT_EQ(page["checked_count"], 5) << "the counters cover every product";
  }

  // None of the list calls above may leave a readiness row behind.
  EXPECT_EQ(rows("SELECT COUNT(*) FROM product_marketplace_readiness"), Texts{"0"});
}

TEST_F(ReadinessListTest, AnImageUrlStoredAgainForEachVariantCountsOnce) {
  // Copies the product's own images to each variant, with a trailing space for variant 2. The
  // count stays at 2, so URLs are trimmed and repeated ones dropped before counting.
  exec(R"(
    INSERT INTO product_images (product_id, variant_id, image_url, sort_order, created_at)
      SELECT 1, v.id, i.image_url || CASE WHEN v.id = 2 THEN ' ' ELSE '' END, 0, 't'
      FROM product_variants v JOIN product_images i ON i.product_id = 1 AND i.variant_id IS NULL
      WHERE v.product_id = 1)");
  const ordered_json all = list(json::object());
  // The list runs from newest to oldest, which puts product 1 last of five.
  EXPECT_EQ(all["items"][4]["product_id"], 1);
  EXPECT_EQ(all["items"][4]["image_count"], 2);
}

TEST_F(ReadinessListTest, TheWindowAndThePageAreClamped) {
  // Puts the clamped values and the ids into one string, so a single comparison shows both what
  // was evaluated and what was returned.
  const auto page = [&](json request) {
    const ordered_json answer = list(std::move(request));
    return fmt::format("checked {} offset {} item_limit {} ids {}", answer["checked_count"].dump(),
                       answer["offset"].dump(), answer["item_limit"].dump(),
                       fmt::join(column(answer["items"], "product_id"), ","));
  };
  // A limit of 0 is raised to 1, so just the newest product is evaluated.
  EXPECT_EQ(page({{"limit", 0}}), "checked 1 offset 0 item_limit 100 ids 5");
  EXPECT_EQ(page({{"limit", 2}, {"offset", -3}}), "checked 2 offset 0 item_limit 100 ids 5,4");
  // An item_limit of 0 becomes 1, and offset 2 skips products 5 and 4, leaving 3.
  EXPECT_EQ(page({{"item_limit", 0}, {"offset", 2}}), "checked 5 offset 2 item_limit 1 ids 3");
  // An offset past the end is kept as given and produces an empty page.
  EXPECT_EQ(page({{"offset", 9}}), "checked 5 offset 9 item_limit 100 ids ");
  // Product 6 belongs to source 2 but is a marketplace listing, so asking for that source finds
  // nothing to check.
  EXPECT_EQ(page({{"xml_source_id", 2}}), "checked 0 offset 0 item_limit 100 ids ");

  // Adds products 7 to 2600, 2594 in number. With the five listable ones that makes 2599, enough
  // to exceed the cap of 2000 evaluated products and the cap of 500 returned rows.
  exec(R"(
    WITH RECURSIVE n(i) AS (SELECT 7 UNION ALL SELECT i + 1 FROM n WHERE i < 2600)
    INSERT INTO products (id, supplier_id, xml_source_id, name, created_at, updated_at)
      SELECT i, 1, 1, 'Ürün ' || i, 't', '2025-01-01T00:00:00+00:00' FROM n;)");
  const ordered_json widest = list({{"limit", 5000}, {"item_limit", 1000}});
  EXPECT_EQ(widest["checked_count"], 2000);
  EXPECT_EQ(widest["item_limit"], 500);
  EXPECT_EQ(widest["items"].size(), 500u);
}

TEST_F(ReadinessListTest, AnUnknownMarketplaceFailsOnlyWhenAProductIsEvaluated) {
  EXPECT_EQ(error("list_product_readiness", request({{"marketplace_id", 99}})),
            "no rows returned by a query that expected to return at least one row");
  // No product has source 7, so nothing is evaluated and the unknown marketplace goes unnoticed.
  const ordered_json empty =
      ok("list_product_readiness", request({{"marketplace_id", 99}, {"xml_source_id", 7}}));
  EXPECT_EQ(empty["checked_count"], 0);
  EXPECT_EQ(empty["items"], ordered_json::array());
}

}  // namespace
}  // namespace kalvento::core::publishing
