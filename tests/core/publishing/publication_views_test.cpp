/*
 * Seeds publication rows, accounts and jobs beside the catalog and checks what the publication
 * commands return: one product's publications, the publish results of a marketplace, the matrix of
 * products against accounts, and the switch of a publication's management. Rows that must stay out
 * of a list often carry the newest date, so that letting them in would change its first entry.
 * Expected counts and positions follow from the ids and minutes given to the seeded rows.
 */
#include "core/publishing/publication_views.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/db_rows.h"
#include "support/json_columns.h"
#include "support/publishing_catalog.h"
#include "support/set_clock.h"

namespace kalvento::core::publishing {
namespace {

using kalvento::testing::column;
using kalvento::testing::keys_of;
using nlohmann::json;
using nlohmann::ordered_json;
using Texts = std::vector<std::string>;

// Publication rows seeded beside the fixture's catalog; `db_exec` connections do not enforce
// foreign keys, so rows may name missing products and marketplaces.
class PublicationViewsTest : public kalvento::testing::PublishingCatalogTest {
 protected:
  // Products 2..`last`, each a copy of product 1's name with its id, updated at minute `id`.
  void products_up_to(int last) {
    // The hour is i / 60 and the minute i % 60, so product 205 is updated at 03:25 and a higher id
    // is a newer product. Keep `last` from 2 to 1439: the recursion starts at 2 regardless of
    // `last`, and later ids would give an hour past 23.
    exec(fmt::format(R"(
      WITH RECURSIVE n(i) AS (SELECT 2 UNION ALL SELECT i + 1 FROM n WHERE i < {})
      INSERT INTO products (id, supplier_id, xml_source_id, name, created_at, updated_at)
        SELECT i, 1, 1, 'Ürün ' || i, 't', printf('2024-02-01T%02d:%02d:00+00:00', i / 60, i % 60)
        FROM n;)",
                     last));
  }

  // A null publish status is stored as NULL, which stands for a publication that was never sent as
  // a product. The extra columns and values are pasted into the SQL as they are, so both must
  // begin with a comma and name the same number of items, and texts need their own quotes.
  void sync(int product_id, int marketplace_id, const char* publish_status,
            const std::string& updated_at, const char* extra_columns = "",
            const char* extra_values = "") {
    exec(fmt::format(R"(
      INSERT INTO product_marketplace_syncs (product_id, marketplace_id, marketplace_code,
                                             last_publish_status, created_at, updated_at{})
        VALUES ({}, {}, 'kod', {}, 't', '{}'{});)",
                     extra_columns, product_id, marketplace_id,
                     publish_status ? fmt::format("'{}'", publish_status) : "NULL", updated_at,
                     extra_values));
  }

  // Takes the request by value, so adding the default marketplace does not change the caller's
  // table row. `this->` is needed because the parameter hides the fixture's request() method.
  ordered_json publish_syncs(json request) {
    if (!request.contains("marketplace_id")) request["marketplace_id"] = kTrendyol;
    return ok("list_marketplace_publish_syncs", this->request(request));
  }

  // Holds the time still for the whole test; the management test compares stored stamps with this
  // exact moment.
  kalvento::testing::SetClock clock_{kalvento::testing::test_epoch()};
};

TEST_F(PublicationViewsTest, AProductsPublicationsAreTheFiftyNewestWithTheirMarketplace) {
  // Sixty marketplaces, ids 5 to 64, give more publications than the list returns.
  exec(R"(
    WITH RECURSIVE n(i) AS (SELECT 5 UNION ALL SELECT i + 1 FROM n WHERE i < 64)
    INSERT INTO marketplaces (id, code, name) SELECT i, 'shop' || i, 'Mağaza ' || i FROM n;)");
  for (int marketplace = 5; marketplace <= 64; ++marketplace) {
    // The minute is the id minus 5, so marketplace 5 is the oldest at 10:00 and 64 the newest at
    // 10:59.
    sync(1, marketplace, "success", fmt::format("2024-02-01T10:{:02}:00+00:00", marketplace - 5));
  }
  // The newest row names a marketplace that does not exist. It must neither appear nor use up one
  // of the fifty places.
  sync(1, 99, "success", "2025-01-01T00:00:00+00:00");
  const ordered_json list = ok("list_product_marketplace_syncs", {{"productId", 1}});
  ASSERT_EQ(list.size(), 50u);
  EXPECT_EQ(list[0]["marketplace_id"], 64);
  // Fifty entries counted down from 64 end at 64 - 49 = 15.
  EXPECT_EQ(list[49]["marketplace_id"], 15);
  EXPECT_EQ(keys_of(list[0]), (Texts{"id",
                                     "product_id",
                                     "marketplace_id",
                                     "marketplace_name",
                                     "marketplace_code",
                                     "external_product_id",
                                     "marketplace_sale_price",
                                     "marketplace_stock_quantity",
                                     "marketplace_currency",
                                     "marketplace_listing_status",
                                     "marketplace_last_seen_at",
                                     "is_managed",
                                     "sale_closed",
                                     "management_note",
                                     "management_updated_at",
                                     "last_publish_status",
                                     "last_publish_message",
                                     "last_published_at",
                                     "last_publish_batch_id",
                                     "last_publish_batch_status",
                                     "last_publish_batch_checked_at",
                                     "last_price_stock_status",
                                     "last_price_stock_message",
                                     "last_price_stock_synced_at",
                                     "last_price_stock_batch_id",
                                     "last_price_stock_batch_status",
                                     "last_price_stock_batch_checked_at",
                                     "updated_at"}));
  EXPECT_EQ(list[0]["marketplace_name"], "Mağaza 64");
  EXPECT_EQ(ok("list_product_marketplace_syncs", {{"productId", 2}}), ordered_json::array());
}

TEST_F(PublicationViewsTest, PublishResultsFollowTheStatusFilterAndTheClampedLimit) {
  // Products go past 610 so that 611 and 612 exist, and their rows below are left out for the
  // reason under test and not for want of a product.
  products_up_to(620);
  // Among ids 1 to 610, the 203 multiples of three failed. The other 407 succeeded, stored partly
  // as Success and partly as success.
  exec(R"(
    INSERT INTO product_marketplace_syncs (product_id, marketplace_id, marketplace_code,
                                           last_publish_status, created_at, updated_at)
      SELECT id, 1, 'trendyol',
             CASE id % 3 WHEN 0 THEN 'failed' WHEN 1 THEN 'Success' ELSE 'success' END, 't',
             printf('2024-02-01T%02d:%02d:00+00:00', id / 60, id % 60)
      FROM products WHERE id <= 610;)");
  sync(611, kTrendyol, nullptr, "2030-01-01T00:00:00+00:00");  // only price and stock were sent
  sync(612, kPazarama, "success", "2030-01-01T00:00:00+00:00");
  sync(999, kTrendyol, "success", "2030-01-01T00:00:00+00:00");  // its product is gone

  // With no limit given 100 rows come back; 1000 is cut to 500 and 0 is raised to 1. The status is
  // trimmed and compared without case, so "  ALL " means no filter and Success finds both
  // spellings, 407 rows. The newest failed row is 609, the last multiple of three.
  const struct {
    json request;
    std::size_t count;
    const char* first_product;
  } cases[] = {
      {json::object(), 100, "610"},
      {{{"status", "  ALL "}, {"limit", 1000}}, 500, "610"},
      {{{"status", "Success"}, {"limit", 1000}}, 407, "610"},
      {{{"status", "failed"}, {"limit", 0}}, 1, "609"},
      {{{"status", "pending"}}, 0, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.request.dump());
    const ordered_json list = publish_syncs(c.request);
    EXPECT_EQ(list.size(), c.count);
    // An expected empty list has no first product, and reading index 0 of a const empty array is
    // not allowed.
    if (c.first_product) EXPECT_EQ(list[0]["product_id"].dump(), c.first_product);
  }
  const ordered_json first = publish_syncs(json::object())[0];
  EXPECT_EQ(
      keys_of(first),
      (Texts{"id", "product_id", "marketplace_id", "product_name", "brand", "category_path",
             "marketplace_name", "marketplace_code", "external_product_id", "last_publish_status",
             "last_publish_message", "last_published_at", "last_publish_batch_id",
             "last_publish_batch_status", "last_publish_batch_checked_at", "updated_at"}));
  EXPECT_EQ(first["product_name"], "Ürün 610");
  EXPECT_EQ(first["marketplace_name"], "Trendyol");
  // Goes around publish_syncs(), which would fill in the missing marketplace_id.
  EXPECT_EQ(error("list_marketplace_publish_syncs", request({{"status", "all"}})),
            "invalid args `request` for command `list_marketplace_publish_syncs`: missing field "
            "`marketplace_id`");
}

TEST_F(PublicationViewsTest, TheMatrixPutsProductsAgainstUsableAccounts) {
  // An account becomes a column when it is active, its credentials are not blank and its
  // marketplace is active. Accounts 4, 5 and 6 each fail one of these: blank credentials, the
  // inactive marketplace 4 and an inactive account. Variant 1 turns passive with an empty SKU to
  // show which variant stands for the product.
  exec(R"(
    UPDATE marketplaces SET is_active = 0 WHERE id = 4;
    INSERT INTO marketplace_accounts (id, marketplace_id, name, credentials_encrypted, is_active,
                                      created_at, updated_at)
      VALUES (2, 3, 'Opencart B', '{"token":"t"}', 1, 't', 't'),
             (3, 3, 'Opencart A', '{"token":"t"}', 1, 't', 't'),
             (4, 2, 'Pazarama', '   ', 1, 't', 't'),
             (5, 4, 'WooCommerce', '{"token":"t"}', 1, 't', 't'),
             (6, 1, 'Eski Trendyol', '{"token":"t"}', 0, 't', 't');
    UPDATE product_variants SET status = 'passive', sku = '', stock_quantity = 7 WHERE id = 1;)");
  products_up_to(205);
  // Product 1 moves to the front through its 2030 date, and as a passive product it also shows
  // that deletion is the status that hides a row.
  exec(
      "UPDATE products SET status = 'deleted' WHERE id = 205; "
      "UPDATE products SET status = 'passive', updated_at = '2030-01-01' WHERE id = 1");
  // This row gets sync id 1 and the next one id 2; the cells below are recognised by these ids.
  sync(1, kTrendyol, "success", "2024-03-01T09:00:00+00:00", ", marketplace_sale_price, is_managed",
       ", 99.5, 0");
  sync(1, 3, nullptr, "2024-03-01T09:00:00+00:00");
  // Product 1's send to Trendyol waits in the queue; one that ended, or another product's, does
  // not count.
  exec(R"(
    INSERT INTO jobs (id, job_type, status, payload, related_entity_type, related_entity_id,
                      created_at, updated_at)
      VALUES (7, 'publish_product', 'pending', '{"product_id":1,"marketplace_id":1}', 'product',
              1, 't', 't'),
             (8, 'publish_product', 'success', '{"product_id":1,"marketplace_id":3}', 'product',
              1, 't', 't'),
             (9, 'publish_product', 'running', '{"product_id":204,"marketplace_id":3}',
              'product', 204, 't', 't'),
             (10, 'sync_price_stock', 'pending', '{"product_id":1,"marketplace_id":3}',
              'product', 1, 't', 't');)");

  const ordered_json matrix = ok("list_marketplace_publication_matrix", json::object());
  // Opencart B has the lower account id but comes second, so accounts of one marketplace are
  // ordered by name.
  EXPECT_EQ(column(matrix["columns"], "account_name"),
            (Texts{"Opencart A", "Opencart B", "Trendyol Mağaza"}));
  EXPECT_EQ(keys_of(matrix["columns"][0]),
            (Texts{"marketplace_id", "marketplace_code", "marketplace_name", "account_id",
                   "account_name"}));
  const ordered_json& products = matrix["products"];
  // 204 products remain after the deletion and the matrix stops at 200. Product 1 takes index 0
  // and index i after it holds product 205 - i, which makes index 199 product 6.
  ASSERT_EQ(products.size(), 200u);
  EXPECT_EQ(products[1]["product_id"], 204) << "deleted products are left out";
  EXPECT_EQ(products[199]["product_id"], 6);

  // The cells are copied out before they are erased, so the product's own fields can be compared
  // as one object.
  ordered_json first = products[0];
  const ordered_json cells = first["marketplaces"];
  first.erase("marketplaces");
  // SKU and barcode both come from variant 2, although variant 1 still has a barcode, so the two
  // are not mixed from different variants. The passive variant 1 still counts among the three.
  EXPECT_EQ(first, ordered_json::parse(R"({
    "product_id": 1, "product_name": "Basic Tişört", "brand": "Marka",
    "category_path": "Giyim > Tişört", "sku": "SKU-2", "barcode": "8690002", "variant_count": 3,
    "total_stock": 17, "min_sale_price": 100.0, "max_sale_price": 120.0, "currency": "TRY",
    "status": "passive"})"));
  // A publication belongs to a marketplace and not to an account, so both Opencart columns show
  // sync 2.
  EXPECT_EQ(column(cells, "sync_id"), (Texts{"2", "2", "1"}));
  EXPECT_EQ(cells[2]["is_managed"], 0);
  EXPECT_EQ(cells[2]["marketplace_sale_price"], 99.5);
  EXPECT_EQ(cells[2]["last_publish_status"], "success");
  // Job 10 is pending for product 1 and marketplace 3 but sends price and stock, so the Opencart
  // cells stay null. Job 9 for product 204 shows that a running send counts like a pending one,
  // and that it appears under both accounts of its marketplace.
  EXPECT_EQ(column(cells, "publish_job_id"), (Texts{"null", "null", "7"}));
  EXPECT_EQ(column(products[1]["marketplaces"], "publish_job_id"), (Texts{"9", "9", "null"}))
      << "a queued send shows before the product has a publication";
  EXPECT_EQ(keys_of(cells[2]), (Texts{"marketplace_id",
                                      "marketplace_code",
                                      "marketplace_name",
                                      "account_id",
                                      "account_name",
                                      "sync_id",
                                      "external_product_id",
                                      "marketplace_sale_price",
                                      "marketplace_stock_quantity",
                                      "marketplace_currency",
                                      "marketplace_listing_status",
                                      "marketplace_last_seen_at",
                                      "is_managed",
                                      "sale_closed",
                                      "last_publish_status",
                                      "last_publish_message",
                                      "last_published_at",
                                      "last_price_stock_status",
                                      "last_price_stock_message",
                                      "last_price_stock_synced_at",
                                      "updated_at",
                                      "publish_job_id"}));
  // Product 204 has no publication on Trendyol. Its cell is still present, with nulls for the
  // stored fields, but is_managed is 1: a product counts as managed until someone switches it off.
  const ordered_json empty = products[1]["marketplaces"][2];
  EXPECT_EQ(empty["sync_id"], nullptr);
  EXPECT_EQ(empty["is_managed"], 1);
  EXPECT_EQ(empty["updated_at"], nullptr);
  // Without variants the count and the stock are zero, while the currency has no value to show and
  // stays null.
  EXPECT_EQ(products[1]["variant_count"], 0);
  EXPECT_EQ(products[1]["total_stock"], 0);
  EXPECT_EQ(products[1]["currency"], nullptr);

  // Losing the last usable account empties the columns and the cells but keeps the product rows.
  exec("UPDATE marketplace_accounts SET is_active = 0");
  const ordered_json without_accounts = ok("list_marketplace_publication_matrix", json::object());
  EXPECT_EQ(without_accounts["columns"], ordered_json::array());
  EXPECT_EQ(without_accounts["products"][0]["marketplaces"], ordered_json::array());
}

TEST_F(PublicationViewsTest, ManagementIsSwitchedWithANoteAndAnsweredAsTheListShowsIt) {
  // The row starts with a January stamp, so the March stamps expected below can come just from the
  // update.
  sync(1, kTrendyol, "success", "2024-01-01T00:00:00+00:00");
  // The cases run on the same row in turn. A blank or absent note becomes the standard text for
  // the chosen direction, which also replaces the note left by the case before; a given note is
  // trimmed.
  const struct {
    json request;
    int is_managed;
    const char* note;
  } cases[] = {
      {{{"is_managed", false}, {"note", "   "}}, 0, "Kullanıcı tarafından yönetim dışı bırakıldı."},
      {{{"is_managed", true}}, 1, "Yeniden Kalvento yönetimine alındı."},
      {{{"is_managed", false}, {"note", " Elle yönetiliyor "}}, 0, "Elle yönetiliyor"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.request.dump());
    json record = c.request;
    record["sync_id"] = 1;
    const ordered_json updated = ok("update_product_marketplace_management", request(record));
    // The command's answer must equal the list's entry field by field, so a caller can replace its
    // row without loading the list again.
    EXPECT_EQ(updated, ok("list_product_marketplace_syncs", {{"productId", 1}})[0]);
    EXPECT_EQ(updated["is_managed"], c.is_managed);
    EXPECT_EQ(updated["management_note"], c.note);
    EXPECT_EQ(updated["management_updated_at"], "2024-03-01T10:00:00+00:00");
    EXPECT_EQ(updated["updated_at"], "2024-03-01T10:00:00+00:00");
  }
  // The whole row is kept as text, so a failed update of the unknown id 2 can be shown to have
  // touched no column of the existing one.
  const std::string before = row("SELECT * FROM product_marketplace_syncs");
  EXPECT_EQ(error("update_product_marketplace_management",
                  request({{"sync_id", 2}, {"is_managed", true}})),
            "Pazaryeri yayın kaydı bulunamadı.");
  EXPECT_EQ(row("SELECT * FROM product_marketplace_syncs"), before);
}

TEST_F(PublicationViewsTest, AMainCatalogProfileShowsItsPublicationsOfTheMainCatalogsProducts) {
  run_main_catalog_profile();
  // The path is read after the switch to the main catalog, so the rows below go into the database
  // of the profile now in use.
  const auto shop = profile().database_path;
  kalvento::testing::db_exec(shop, R"(
    INSERT INTO marketplace_accounts (marketplace_id, name, credentials_encrypted, is_active,
                                      created_at, updated_at)
      VALUES (1, 'Mağaza Trendyol', '{"token":"t"}', 1, 't', 't');
    INSERT INTO product_marketplace_syncs (product_id, marketplace_id, marketplace_code,
                                           last_publish_status, created_at, updated_at)
      VALUES (1, 1, 'trendyol', 'success', 't', 't');)");
  // The publication is stored in the shop's database, while the name joined to it by product id 1
  // belongs to the main catalog's product.
  EXPECT_EQ(column(publish_syncs(json::object()), "product_name"), Texts{"Basic Tişört"});
  const ordered_json matrix = ok("list_marketplace_publication_matrix", json::object());
  // The catalog's own account, Trendyol Mağaza, gives no column here; the one column is the
  // account stored in the shop.
  EXPECT_EQ(column(matrix["columns"], "account_name"), Texts{"Mağaza Trendyol"});
  EXPECT_EQ(matrix["products"][0]["marketplaces"][0]["last_publish_status"], "success");
  // Management can be switched although the product itself is not the shop's, because the change
  // goes to the publication row.
  EXPECT_EQ(ok("update_product_marketplace_management",
               request({{"sync_id", 1}, {"is_managed", false}}))["is_managed"],
            0);
}

}  // namespace
}  // namespace kalvento::core::publishing
