/*
 * Checks the cached marketplace catalog from two sides: the list commands over rows planted with
 * exec, and the sync command that fetches a catalog and fills four cache tables. For a live sync,
 * an account is stored whose base_url points at the fake server, sync runs the command, and counts
 * shows how many rows each table holds. The account has to exist before the sync, because its
 * settings decide which server is asked. Other tests cover a marketplace without an active
 * account, a write that fails and a profile that may only read.
 */
#include "core/catalog/marketplace_catalog_sync.h"

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/catalog/marketplace_catalog_cache.h"
#include "fakes/fake_marketplace.h"
#include "support/catalog_commands.h"
#include "support/json_columns.h"

namespace kalvento::core::catalog {
namespace {

using kalvento::testing::column;
using kalvento::testing::FakeMarketplace;
using kalvento::testing::keys_of;
using nlohmann::json;
using nlohmann::ordered_json;
using ::testing::HasSubstr;
using Texts = std::vector<std::string>;

constexpr const char* kTime = "2024-01-01T00:00:00+00:00";

class MarketplaceCatalogTest : public kalvento::testing::CatalogCommandsTest {
 protected:
  // Account `id` of Trendyol whose catalog is read live from the fake.
  void insert_live_trendyol_account(int id, int is_active = 1) {
    // The dumped settings contain double quotes but no single ones, so they fit between the quotes
    // of the statement.
    exec(fmt::format(
        "INSERT INTO marketplace_accounts (id, marketplace_id, name, settings, is_active, "
        "created_at, updated_at) VALUES ({}, 1, 'Trendyol', '{}', {}, '{}', '{}')",
        id, json{{"base_url", fake.base_url()}, {"catalog_mode", "live"}}.dump(), is_active, kTime,
        kTime));
  }

  ordered_json sync(int marketplace_id) {
    return ok("sync_marketplace_catalog", {{"marketplaceId", marketplace_id}});
  }

  // Gives the four counts as one text, in the order categories, brands, attributes, values, for
  // example "12|25|27|11".
  std::string counts() {
    return row(
        "SELECT (SELECT COUNT(*) FROM marketplace_categories), "
        "(SELECT COUNT(*) FROM marketplace_brands), "
        "(SELECT COUNT(*) FROM marketplace_category_attributes), "
        "(SELECT COUNT(*) FROM marketplace_attribute_values)");
  }

  // The test framework builds a new fixture for each test, so every test starts with its own
  // server and an empty list of requests.
  FakeMarketplace fake;
};

TEST_F(MarketplaceCatalogTest, TheListsOrderByteWiseAndStopAt500) {
  const ordered_json marketplaces = ok("list_marketplaces", json::object());
  EXPECT_EQ(column(marketplaces, "name"),
            (Texts{"Opencart", "Pazarama", "Trendyol", "WooCommerce"}));
  EXPECT_EQ(keys_of(marketplaces[0]), (Texts{"id", "code", "name", "is_active"}));

  // The sort text is the full path, or the name where the path is null: "A", "Y", "Zeta > z", "b".
  // In byte order capitals come before small letters, so "b" is last, and "z" comes before it only
  // because of its path. The leaf flag plays no part, and the row of marketplace 2 is left out.
  exec(
      "INSERT INTO marketplace_categories (marketplace_id, marketplace_category_id, name, "
      "full_path, is_leaf) VALUES (1, 'b', 'b', NULL, 0), (1, 'y', 'Y', NULL, 1), "
      "(1, 'z', 'z', 'Zeta > z', 1), (1, 'a', 'A', NULL, 0), (2, 'o', 'Öbür', NULL, 0)");
  const ordered_json categories = ok("list_marketplace_categories", {{"marketplaceId", 1}});
  EXPECT_EQ(column(categories, "marketplace_category_id"), (Texts{"a", "y", "z", "b"}));
  EXPECT_EQ(keys_of(categories[0]),
            (Texts{"id", "marketplace_id", "marketplace_category_id", "parent_category_id", "name",
                   "full_path", "is_leaf", "last_synced_at"}));
  EXPECT_EQ(categories[0]["full_path"], nullptr);

  // Makes 1200 brands. Four padded digits make text order equal number order, so a cut at 500 has
  // to end with "Marka 0500". Numbers 600 and 1200 are inactive.
  exec(R"(
    WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1200)
    INSERT INTO marketplace_brands (marketplace_id, marketplace_brand_id, name, is_active)
    SELECT 3, 'b' || i, printf('Marka %04d', i), i % 600 <> 0 FROM n)");
  const ordered_json brands = ok("list_marketplace_brands", {{"marketplaceId", 3}});
  // Must hold before entry 499 is read below.
  ASSERT_EQ(brands.size(), 500u);
  EXPECT_EQ(brands[0]["name"], "Marka 0001");
  EXPECT_EQ(brands[499]["name"], "Marka 0500");
  EXPECT_EQ(keys_of(brands[0]), (Texts{"id", "marketplace_id", "marketplace_brand_id", "name",
                                       "normalized_name", "is_active", "last_synced_at"}));

  // Identifiers are texts, compared exactly: a marketplace's own ids are not numbers.
  exec(
      "INSERT INTO marketplace_category_attributes (marketplace_id, marketplace_category_id, "
      "marketplace_attribute_id, name, is_required, is_variant_attribute) VALUES "
      "(1, 'ty-101', 'yaka', 'Yaka', 0, 0), (1, 'ty-101', 'renk', 'Renk', 1, 1), "
      "(1, 'ty-101', 'beden', 'Beden', 1, 0)");
  const ordered_json attributes = ok("list_marketplace_category_attributes",
                                     {{"marketplaceId", 1}, {"marketplaceCategoryId", "ty-101"}});
  // The flags outrank the name: "renk" has both, "beden" is only required, "yaka" has neither. By
  // name alone "beden" would come first.
  EXPECT_EQ(column(attributes, "marketplace_attribute_id"), (Texts{"renk", "beden", "yaka"}));
  // Other letter case or a trailing blank simply finds nothing; it is not an error.
  for (const char* other : {"TY-101", "ty-101 "}) {
    EXPECT_EQ(ok("list_marketplace_category_attributes",
                 {{"marketplaceId", 1}, {"marketplaceCategoryId", other}}),
              ordered_json::array());
  }
  // Arguments are not converted: a number for a text, 3.0 for a whole number and "1" for a number
  // are all refused while they are read.
  for (const json& refused : {json{{"marketplaceId", 1}, {"marketplaceCategoryId", 101}},
                              json{{"marketplaceId", 3.0}, {"marketplaceCategoryId", "ty-101"}},
                              json{{"marketplaceId", "1"}, {"marketplaceCategoryId", "ty-101"}}}) {
    EXPECT_THAT(error("list_marketplace_category_attributes", refused), HasSubstr("invalid args"));
  }
}

TEST_F(MarketplaceCatalogTest, ASecondSyncAddsNoRowAndLeavesEachLeafThreeAttributes) {
  // Id 4 differs from marketplace id 1, so the account_id in the result cannot be a mix-up of the
  // two.
  insert_live_trendyol_account(4);
  const ordered_json first = sync(1);
  EXPECT_EQ(keys_of(first), (Texts{"marketplace_id", "marketplace_name", "adapter_code",
                                   "account_id", "category_count", "brand_count", "synced_at"}));
  EXPECT_EQ(first["marketplace_name"], "Trendyol");
  EXPECT_EQ(first["adapter_code"], "trendyol");
  EXPECT_EQ(first["account_id"], 4);
  EXPECT_EQ(first["category_count"], 12);
  EXPECT_EQ(first["brand_count"], 25);
  // Nine leaves of the fake's twelve categories, three attributes each; eleven values in all.
  EXPECT_EQ(counts(), "12|25|27|11");
  // Lower-casing keeps the Turkish letters: the dotless ı is not turned into a plain i.
  EXPECT_EQ(row("SELECT marketplace_value_id, value_name, normalized_value FROM "
                "marketplace_attribute_values WHERE value_name = 'Kırmızı'"),
            "color-kırmızı|Kırmızı|kırmızı");
  EXPECT_EQ(row("SELECT name, normalized_name, is_active FROM marketplace_brands "
                "WHERE marketplace_brand_id = '5000'"),
            "Marka 1|marka 1|1");

  const ordered_json second = sync(1);
  EXPECT_EQ(counts(), "12|25|27|11");
  EXPECT_EQ(second["category_count"], 12);
  // UNION removes duplicates, so a single value means that every category and brand row was
  // stamped by the second sync, including those that already existed.
  EXPECT_EQ(rows("SELECT DISTINCT last_synced_at FROM marketplace_categories UNION "
                 "SELECT DISTINCT last_synced_at FROM marketplace_brands"),
            Texts{second["synced_at"].get<std::string>()});
  // Lists the categories that do not have exactly three attributes. The total of 27 alone would
  // also fit an uneven spread.
  EXPECT_EQ(rows("SELECT COUNT(*) FROM marketplace_category_attributes "
                 "GROUP BY marketplace_category_id HAVING COUNT(*) <> 3"),
            Texts{});
}

TEST_F(MarketplaceCatalogTest, AMarketplaceWithoutAnActiveAccountSyncsWithAnEmptyContext) {
  // Inactive, and of marketplace 1, so it must not be used when marketplace 2 is synced.
  insert_live_trendyol_account(1, 0);
  const ordered_json result = sync(2);
  EXPECT_EQ(result["account_id"], nullptr);
  EXPECT_EQ(result["adapter_code"], "pazarama");
  // row answers text, so the count is dumped to text for the comparison.
  EXPECT_EQ(row("SELECT COUNT(*) FROM marketplace_categories WHERE marketplace_id = 2"),
            result["category_count"].dump());
  EXPECT_TRUE(fake.requests().empty()) << "the inactive Trendyol account is not Pazarama's";

  // An unknown marketplace fails at its lookup, and the message of that query is passed on
  // unchanged.
  EXPECT_EQ(error("sync_marketplace_catalog", {{"marketplaceId", 99}}),
            "no rows returned by a query that expected to return at least one row");
}

TEST_F(MarketplaceCatalogTest, AFailingWriteLeavesNothingOfTheSync) {
  insert_live_trendyol_account(1);
  // Refuses one of the fake's 25 brands. ABORT undoes only the statement that fails, so rows
  // written earlier disappear only if the whole sync runs in one transaction.
  exec(R"(
    CREATE TRIGGER refuse_brand BEFORE INSERT ON marketplace_brands
    WHEN NEW.name = 'Marka 20' BEGIN SELECT RAISE(ABORT, 'marka reddedildi'); END)");
  EXPECT_EQ(error("sync_marketplace_catalog", {{"marketplaceId", 1}}), "marka reddedildi");
  // The categories are gone too, not only the brands.
  EXPECT_EQ(counts(), "0|0|0|0");
}

TEST_F(MarketplaceCatalogTest, AProfileReadingAMainCatalogCannotSync) {
  run_main_catalog_profile();
  EXPECT_THAT(error("sync_marketplace_catalog", {{"marketplaceId", 1}}),
              HasSubstr("sadece ana katalog profilinde düzenlenebilir"));
  // The four marketplaces can still be listed: the profile blocks the sync, not reading.
  EXPECT_EQ(ok("list_marketplaces", json::object()).size(), 4u);
}

}  // namespace
}  // namespace kalvento::core::catalog
