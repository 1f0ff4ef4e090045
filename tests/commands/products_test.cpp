/*
 * Checks the product commands at two levels: how wrongly shaped arguments are refused, and what a
 * list contains when one profile reads the catalog of another. The refusal tests need no data,
 * since the error comes from reading the arguments. In the profile test, products and variants
 * come from profile 1's database and publication records from the running profile's own one. The
 * catalog must therefore be seeded before the switch and the publications after it.
 */
#include "commands/products.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/catalog_commands.h"
#include "support/db_rows.h"

namespace kalvento::commands {
namespace {

using kalvento::testing::db_exec;

// Adds nothing to the shared fixture; it gives these tests a suite name of their own.
class ProductCommandsTest : public kalvento::testing::CatalogCommandsTest {};

TEST_F(ProductCommandsTest, ArgumentsOfTheWrongShapeAreRefusedBeforeTheBody) {
  // A missing top-level argument and a missing field of the record have different texts. A null
  // for a required field counts as missing, as with xml_source_id, but a null inside ids is an
  // element of the wrong type. One bad element refuses the whole list: {1, 1.5} does not fall back
  // to deleting product 1.
  const struct {
    const char* command;
    json args;
    const char* text;
  } cases[] = {
      {"list_products", request({{"xml_source_id", "1"}}),
       "invalid args `request` for command `list_products`: invalid type: string for field "
       "`xml_source_id`, expected an integer"},
      {"list_products",
       {{"request", 5}},
       "invalid args `request` for command `list_products`: invalid type: number, expected a "
       "record"},
      {"list_product_variants", json::object(),
       "command list_product_variants missing required key productId"},
      {"list_product_variants",
       {{"productId", 1.5}},
       "invalid args `productId` for command `list_product_variants`: invalid type: floating "
       "point number, expected a 64-bit integer"},
      {"delete_products", request(json::object()),
       "invalid args `request` for command `delete_products`: missing field `ids`"},
      {"delete_products", request({{"ids", "1"}}),
       "invalid args `request` for command `delete_products`: invalid type: string for field "
       "`ids`, expected a sequence"},
      {"delete_products", request({{"ids", {1, 1.5}}}),
       "invalid args `request` for command `delete_products`: invalid type: floating point "
       "number for field `ids`, expected an integer"},
      {"delete_products", request({{"ids", {nullptr}}}),
       "invalid args `request` for command `delete_products`: invalid type: null for field "
       "`ids`, expected an integer"},
      {"update_product", request({{"id", 1}}),
       "invalid args `request` for command `update_product`: missing field `name`"},
      {"update_product", request({{"id", 1}, {"name", "X"}, {"shipping_time_days", 1.5}}),
       "invalid args `request` for command `update_product`: invalid type: floating point number "
       "for field `shipping_time_days`, expected an integer"},
      {"delete_products_by_xml_source", request({{"xml_source_id", nullptr}}),
       "invalid args `request` for command `delete_products_by_xml_source`: missing field "
       "`xml_source_id`"},
  };
  // The database is empty here, so a command that reached its body could not produce these texts
  // from stored rows.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.dump());
    EXPECT_EQ(error(c.command, c.args), c.text);
  }
}

// The profile "Mağaza" reads profile 1's catalog: products, variants and the filters come from
// there, the publication summaries from its own records.
TEST_F(ProductCommandsTest, AMainCatalogProfileSeesItsOwnPublications) {
  const std::int64_t shirt = insert_product("Tişört");
  const std::int64_t mug = insert_product("Kupa");
  // The catalog's side of the test: the shirt gets a variant and a successful publication, the mug
  // gets neither. The mug's updated_at is set by hand, and the list below is expected to start
  // with the mug.
  exec(fmt::format(R"(
    UPDATE products SET updated_at = '2024-01-02' WHERE id = {1};
    INSERT INTO product_variants (product_id, sale_price, created_at, updated_at)
      VALUES ({0}, 10, 't', 't');
    INSERT INTO product_marketplace_syncs (product_id, marketplace_id, marketplace_code,
        last_publish_status, created_at, updated_at)
      VALUES ({0}, 1, 'trendyol', 'success', 't', 't');)",
                   shirt, mug));
  // From here on the commands run as the second profile, so anything meant for the main catalog
  // has to be seeded above this line.
  run_main_catalog_profile();
  // Asked after the switch, so this is the path of the running profile's database and not of
  // profile 1's.
  const std::string own_db = ok("database_status", json::object())["path"];
  // The rows refer to the mug by its id in the main catalog.
  db_exec(own_db, fmt::format(R"(
    INSERT INTO product_marketplace_syncs (product_id, marketplace_id, marketplace_code,
        last_publish_status, marketplace_stock_quantity, created_at, updated_at)
      VALUES ({0}, 2, 'pazarama', 'pending', 4, 't', 't'), ({0}, 1, 'trendyol', NULL, NULL,
                                                               't', 't');)",
                              mug));

  const ordered_json list = ok("list_products", json::object());
  // The checks below index the list, so the test stops here when the size is wrong.
  ASSERT_EQ(list.size(), 2u);
  const ordered_json& own = list[0];
  EXPECT_EQ(own["id"], mug);
  EXPECT_EQ(own["marketplace_sync_count"], 2);
  EXPECT_EQ(own["marketplace_codes"], "pazarama,trendyol");
  EXPECT_EQ(own["marketplace_names"], "Pazarama,Trendyol");
  // A missing publish status is left out of the joined text, but a missing stock quantity keeps
  // its place as a dash, as the "4,-" below shows.
  EXPECT_EQ(own["marketplace_last_statuses"], "pending");
  EXPECT_EQ(own["marketplace_stock_quantities"], "4,-");
  EXPECT_EQ(own["marketplace_managed_flags"], "1,1");

  // Published in the main catalog's profile only: the filter finds it there, the summary is
  // the running profile's, which has none.
  const ordered_json published =
      ok("list_products", request({{"marketplace_status", "published"}}));
  ASSERT_EQ(published.size(), 1u);
  EXPECT_EQ(published[0]["id"], shirt);
  EXPECT_EQ(published[0]["variant_count"], 1);
  // The shirt's only publication record is in the main catalog, so it passes the filter and still
  // counts zero here.
  EXPECT_EQ(published[0]["marketplace_sync_count"], 0);
  for (const char* key :
       {"marketplace_codes", "marketplace_names", "marketplace_last_statuses",
        "marketplace_last_published_at", "marketplace_sale_prices", "marketplace_stock_quantities",
        "marketplace_currencies", "marketplace_listing_statuses", "marketplace_managed_flags",
        "marketplace_last_seen_at"}) {
    // With no record of its own, the profile gets null for these fields and not an empty text.
    EXPECT_TRUE(published[0][key].is_null()) << key;
  }

  EXPECT_EQ(ok("list_product_variants", {{"productId", shirt}}).size(), 1u);
  // A status word that matches nothing gives an empty list; it is neither an error nor treated as
  // no filter.
  EXPECT_EQ(ok("list_products", request({{"marketplace_status", "sold"}})), ordered_json::array());
}

TEST_F(ProductCommandsTest, AnAbsentOrNullListRequestIsNoFilter) {
  insert_product("Tişört");
  insert_product("Kupa");
  EXPECT_EQ(ok("list_products", json::object()).size(), 2u);
  EXPECT_EQ(ok("list_products", {{"request", nullptr}}).size(), 2u);
  // Shows that the filter does work when it is given, so the two results above are not simply an
  // ignored request.
  EXPECT_EQ(ok("list_products", request({{"status", "passive"}})).size(), 0u);
}

}  // namespace
}  // namespace kalvento::commands
