/*
 * Runs the manual match, list and delete commands for variant links against a profile database,
 * then reads the tables back with SQL to see what was stored. The fixture seeds accounts, products
 * and variants before each test, and match() builds a save request that a test changes field by
 * field. A save touches two tables: marketplace_variant_links ties a listing to a local variant,
 * and product_marketplace_syncs marks the product as manual_matched. The expected texts are the
 * exact messages of the commands, so a change of wording there has to be made here as well.
 */
#include "core/marketplace_accounts/variant_links.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/catalog_commands.h"
#include "support/json_columns.h"

namespace kalvento::core::marketplace_accounts {
namespace {

using kalvento::testing::column;
using kalvento::testing::keys_of;
using nlohmann::json;
using nlohmann::ordered_json;
using Texts = std::vector<std::string>;

// Two Trendyol accounts and a Pazarama one; products with variants of chosen ids.
class VariantLinksTest : public kalvento::testing::CatalogCommandsTest {
 protected:
  // Accounts 1 and 2 share marketplace 1, so a link can be tried across two accounts of one
  // marketplace, while account 3 belongs to marketplace 2. The dress has variants 3 and 7, with
  // the higher id inserted first, the shirt has just variant 9, and the third product has none,
  // which covers a choice, a single candidate and an empty set.
  VariantLinksTest() {
    exec(R"(
      INSERT INTO marketplace_accounts (id, marketplace_id, name, is_active, created_at, updated_at)
        VALUES (1, 1, 'Trendyol', 1, 't', 't'), (2, 1, 'Eski Trendyol', 0, 't', 't'),
               (3, 2, 'Pazarama', 1, 't', 't');)");
    dress = insert_product("Keten Elbise");
    shirt = insert_product("Gömlek");
    bare = insert_product("Varyantsız");
    exec(fmt::format(R"(
      INSERT INTO product_variants (id, product_id, sku, barcode, external_variant_code,
                                    created_at, updated_at)
        VALUES (7, {0}, 'EL-M', '8680007', 'v7', 't', 't'), (3, {0}, 'EL-S', NULL, NULL, 't', 't'),
               (9, {1}, 'GO-L', NULL, 'v9', 't', 't');)",
                     dress, shirt));
  }

  // Starts from account 1 and the dress, then lets the given fields override or extend that. No
  // listing identifier is filled in, so a test must pass a barcode, SKU or product id if the save
  // is to get past that check.
  json match(json fields) {
    json request = {{"account_id", 1}, {"local_product_id", dress}};
    request.update(fields);
    return {{"request", request}};
  }
  // Takes the account id as a number and returns the rows as ordered JSON, which keeps the key
  // order that one test compares.
  ordered_json links(int account_id) {
    return ok("list_marketplace_variant_links", request({{"account_id", account_id}}));
  }

  std::int64_t dress = 0;
  std::int64_t shirt = 0;
  std::int64_t bare = 0;
};

TEST_F(VariantLinksTest, AManualMatchLinksTheChosenOrFirstVariantAndMarksTheProduct) {
  // No local_variant_id is sent, so the save picks the dress's variant with the lowest id, 3
  // rather than 7. Of the two identifiers given, the barcode 868 becomes the link's
  // external_product_id, ahead of ty-1.
  const ordered_json saved =
      ok("save_published_product_manual_match", match({{"marketplace_product_id", "ty-1"},
                                                       {"marketplace_product_name", " Elbise "},
                                                       {"barcode", "868"}}));
  EXPECT_EQ(keys_of(saved), (Texts{"product_id", "variant_id", "external_product_id", "message"}));
  EXPECT_EQ(saved, (ordered_json{
                       {"product_id", dress},
                       {"variant_id", 3},
                       {"external_product_id", "868"},
                       {"message", "Yayındaki ürün manuel olarak local ürün havuzuna bağlandı."}}));
  // The name is stored trimmed. The sku stays NULL because the request had none; the local
  // variant's own EL-S is not copied in. Variant 3 has no external code, and external_variant_id
  // holds its local id.
  EXPECT_EQ(row("SELECT marketplace_code, marketplace_account_id, variant_id, external_variant_id, "
                "marketplace_product_name, barcode, sku, match_source, status FROM "
                "marketplace_variant_links"),
            "trendyol|1|3|3|Elbise|868|NULL|manual|active");
  // The product's sync row keeps the listing id ty-1 although the link is stored under the
  // barcode, so the two tables can hold different external ids for one match.
  EXPECT_EQ(row("SELECT external_product_id, last_publish_status, marketplace_listing_status FROM "
                "product_marketplace_syncs"),
            "ty-1|manual_matched|NULL");

  // A product without variants can still be matched, and its variant columns stay NULL. The blank
  // marketplace_product_id counts as absent, so the trimmed product_main_id PM-9 identifies the
  // listing.
  const ordered_json without_variants =
      ok("save_published_product_manual_match", match({{"local_product_id", bare},
                                                       {"product_main_id", "PM-9 "},
                                                       {"marketplace_product_id", " "}}));
  EXPECT_EQ(without_variants["variant_id"], nullptr);
  EXPECT_EQ(without_variants["external_product_id"], "PM-9");
  EXPECT_EQ(row("SELECT variant_id, external_variant_id FROM marketplace_variant_links WHERE "
                "external_product_id = 'PM-9'"),
            "NULL|NULL");
}

TEST_F(VariantLinksTest, AManualMatchIsRefusedWithNothingWritten) {
  // The order of the checks shows here: the cases with account 0, product 0 and account 99 carry
  // no listing identifier either, yet they get the account or product message. Variant 9 exists
  // but belongs to the shirt, so it is refused for the dress. In the last case blank, null and
  // empty identifiers all count as missing.
  const std::vector<std::pair<json, std::string>> refusals = {
      {match({{"account_id", 0}}), "Manuel eşleştirme için pazaryeri hesabı seçilmeli."},
      {match({{"local_product_id", 0}}), "Manuel eşleştirme için local ürün seçilmeli."},
      {match({{"account_id", 99}}), "Pazaryeri hesabı bulunamadı."},
      {match({{"local_product_id", 999}, {"barcode", "1"}}), "Seçilen local ürün bulunamadı."},
      {match({{"local_variant_id", 9}, {"barcode", "1"}}), "Seçilen varyant bu ürüne ait değil."},
      {match({{"marketplace_product_id", " "}, {"product_main_id", nullptr}, {"sku", ""}}),
       "Pazaryeri ürün kimliği bulunamadı. Barkod, SKU veya Trendyol ürün id bilgisi gerekli."},
  };
  for (const auto& [args, text] : refusals) {
    SCOPED_TRACE(text);
    EXPECT_EQ(error("save_published_product_manual_match", args), text);
  }
  // Both tables are counted after all the refusals, so a save that wrote one row before failing on
  // a later check would show up here.
  EXPECT_EQ(row("SELECT COUNT(*) FROM marketplace_variant_links"), "0");
  EXPECT_EQ(row("SELECT COUNT(*) FROM product_marketplace_syncs"), "0");
}

TEST_F(VariantLinksTest, MatchingTheSameListingAgainRewritesItsOneLink) {
  ok("save_published_product_manual_match",
     match({{"barcode", "868"}, {"sku", "EL-M"}, {"local_variant_id", 7}}));
  // Backdates the row so that a creation time kept by the second save can be told from a new one,
  // and so that created_at < updated_at holds even if both saves fall within the same second.
  exec("UPDATE marketplace_variant_links SET created_at = '2020-01-01T00:00:00+00:00'");
  const std::string first = row("SELECT id FROM marketplace_variant_links");

  // The same barcode now points at the shirt. The link keeps its id and creation time but moves to
  // the shirt's variant 9, and the blank sku leaves the stored EL-M in place instead of clearing
  // it.
  ok("save_published_product_manual_match",
     match({{"barcode", "868"}, {"sku", " "}, {"local_product_id", shirt}}));
  EXPECT_EQ(row("SELECT id, product_id, variant_id, sku, created_at, created_at < updated_at FROM "
                "marketplace_variant_links"),
            fmt::format("{}|{}|9|EL-M|2020-01-01T00:00:00+00:00|1", first, shirt));
  // Moving the link does not undo the dress's sync row: both products stay marked as
  // manual_matched.
  EXPECT_EQ(
      rows("SELECT product_id, last_publish_status FROM product_marketplace_syncs ORDER BY "
           "product_id"),
      (Texts{fmt::format("{}|manual_matched", dress), fmt::format("{}|manual_matched", shirt)}));
}

TEST_F(VariantLinksTest, EachVariantOfOneListingIsLinkedOnItsOwn) {
  // A link written under the listing's shared id before, for barcode ...1000.
  exec(fmt::format(R"(
    INSERT INTO marketplace_variant_links (marketplace_id, marketplace_code, product_id,
      external_product_id, barcode, created_at, updated_at)
    VALUES (1, 'trendyol', {}, 'ty-1', '8680001000', 't', 't'))",
                   dress));
  // Both requests carry the same listing id ty-1 and differ in barcode and variant, so a link
  // keyed by the listing id alone would let the second save overwrite the first.
  const auto variant = [&](const std::string& barcode, int variant_id) {
    return match({{"marketplace_product_id", "ty-1"},
                  {"barcode", barcode},
                  {"local_variant_id", variant_id}});
  };
  ok("save_published_product_manual_match", variant("8680001000", 7));
  ok("save_published_product_manual_match", variant("8680001001", 3));

  // Two rows for two barcodes, and none left under ty-1: the save for 8680001000 took over the
  // seeded row's place instead of adding a second link for that barcode.
  EXPECT_EQ(rows("SELECT external_product_id, variant_id, barcode FROM marketplace_variant_links "
                 "ORDER BY external_product_id"),
            (Texts{"8680001000|7|8680001000", "8680001001|3|8680001001"}));
  database::PooledConnection db = profile().db->acquire();
  for (const auto& [barcode, expected] :
       std::vector<std::pair<std::string, std::int64_t>>{{"8680001000", 7}, {"8680001001", 3}}) {
    // Looks the links up through the C++ function rather than a command, to prove that each
    // barcode leads to its own variant.
    const auto linked = find_variant_link(*db, 1, barcode, barcode);
    ASSERT_TRUE(linked) << barcode;
    EXPECT_EQ(linked->variant_id, expected) << barcode;
  }
  // A barcode that was never linked finds nothing, even though its siblings from the same listing
  // are linked.
  EXPECT_FALSE(find_variant_link(*db, 1, "8680001002", "8680001002"));
  EXPECT_FALSE(find_variant_link(*db, 2, "8680001000", "8680001000")) << "another marketplace";
}

TEST_F(VariantLinksTest, TheListShowsTheAccountsLinksAndDeletingOneAnswersTheRest) {
  ok("save_published_product_manual_match", match({{"barcode", "A"}, {"local_variant_id", 7}}));
  ok("save_published_product_manual_match", match({{"barcode", "B"}, {"account_id", 2}}));
  ok("save_published_product_manual_match", match({{"barcode", "C"}, {"account_id", 3}}));
  // Turns B into a link without an account and dates it 2099, which sorts after the current
  // timestamps as text and so puts it first in the list.
  exec(
      "UPDATE marketplace_variant_links SET marketplace_account_id = NULL, updated_at = '2099' "
      "WHERE external_product_id = 'B'");

  // Account 1 sees its own link A and also B, which has no account but belongs to the same
  // marketplace. C is left out because account 3 is on another marketplace.
  const ordered_json list = links(1);
  EXPECT_EQ(column(list, "external_product_id"), (Texts{"B", "A"}));
  EXPECT_EQ(
      keys_of(list.at(1)),
      (Texts{"id", "marketplace_id", "marketplace_code", "marketplace_account_id", "product_id",
             "variant_id", "external_product_id", "marketplace_product_name", "barcode", "sku",
             "match_source", "status", "local_product_name", "local_variant_sku",
             "local_variant_barcode", "local_variant_code", "updated_at"}));
  EXPECT_EQ(list.at(1)["local_product_name"], "Keten Elbise");
  // The link's own barcode is A, while local_variant_barcode comes from variant 7 in
  // product_variants, so the two columns can differ.
  EXPECT_EQ(list.at(1)["local_variant_barcode"], "8680007");
  EXPECT_EQ(list.at(1)["local_variant_code"], "v7");
  EXPECT_EQ(column(links(3), "external_product_id"), (Texts{"C"}));

  // A link without an account can be listed but not deleted: the command refuses it with the same
  // message it uses for a record that is not found.
  const ordered_json without_account = list.at(0);
  EXPECT_EQ(error("delete_marketplace_variant_link", request({{"id", without_account["id"]}})),
            "Eşleştirme kaydı bulunamadı veya hesap bilgisi eksik.");
  EXPECT_EQ(error("delete_marketplace_variant_link", request({{"id", 0}})),
            "Silinecek eşleştirme seçilmeli.");
  EXPECT_EQ(error("list_marketplace_variant_links", request({{"account_id", 0}})),
            "Eşleştirme listesi için pazaryeri hesabı seçilmeli.");

  // A delete answers with the list as it stands afterwards, here just B, so the caller needs no
  // second request.
  const ordered_json after =
      ok("delete_marketplace_variant_link", request({{"id", list.at(1)["id"]}}));
  EXPECT_EQ(column(after, "external_product_id"), (Texts{"B"}));
  EXPECT_EQ(row("SELECT last_publish_status FROM product_marketplace_syncs WHERE marketplace_id = "
                "1"),
            "manual_matched")
      << "the publication record keeps its manual match";
}

TEST_F(VariantLinksTest, ADroppedTableIsCreatedAgainWithItsIndexes) {
  exec("DROP TABLE marketplace_variant_links");
  // Listing creates the missing table and answers with an empty array instead of an SQL error.
  EXPECT_EQ(links(1), ordered_json::array());
  // The name filter leaves out the indexes SQLite makes by itself for unique constraints, whose
  // names start with sqlite_autoindex.
  EXPECT_EQ(
      rows("SELECT name FROM sqlite_master WHERE tbl_name = 'marketplace_variant_links' AND "
           "type = 'index' AND name LIKE 'idx_%' ORDER BY name"),
      (Texts{"idx_marketplace_variant_links_barcode", "idx_marketplace_variant_links_marketplace",
             "idx_marketplace_variant_links_product", "idx_marketplace_variant_links_sku"}));
  // A save followed by a list shows that the new table has the columns both commands use.
  ok("save_published_product_manual_match", match({{"barcode", "868"}}));
  EXPECT_EQ(links(1).size(), 1u);
}

}  // namespace
}  // namespace kalvento::core::marketplace_accounts
