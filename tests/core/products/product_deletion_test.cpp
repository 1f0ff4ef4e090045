/*
 * Checks that deleting products, by id or by XML source, removes the rows that depend on them and
 * leaves other products' rows alone. SetUp fills the tables for three products, dependents() reads
 * them back as text, and without() works out from such a reading what a delete should leave. A
 * test therefore takes its reading before the delete and compares it with a second one afterwards.
 * The remaining tests cover id cleaning, rollback on a foreign key failure and the refusal for a
 * main catalog profile.
 */
#include "core/products/product_deletion.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/catalog_commands.h"
#include "support/user_error_text.h"

namespace kalvento::core::products {
namespace {

using kalvento::testing::error_text;
using nlohmann::ordered_json;
using Ids = std::vector<std::int64_t>;

// Product {0} of feed source {1} with a row in every table that points at it: variants {0}1 and
// {0}2, a product image and a variant image, a snapshot, a change with a history row, a
// publication and a readiness row, a job, an order line naming the product and a variant, a
// listing link, and the closed sale of its publication.
constexpr const char* kProduct = R"(
  INSERT INTO products (id, supplier_id, xml_source_id, name, created_at, updated_at)
    VALUES ({0}, 1, {1}, 'Ürün {0}', 't', 't');
  INSERT INTO product_variants (id, product_id, created_at, updated_at)
    VALUES ({0}1, {0}, 't', 't'), ({0}2, {0}, 't', 't');
  INSERT INTO product_images (product_id, variant_id, image_url, created_at)
    VALUES ({0}, NULL, 'p{0}.jpg', 't'), ({0}, {0}1, 'v{0}.jpg', 't');
  INSERT INTO product_snapshots (product_id, variant_id, snapshot_type, data_hash,
                                 snapshot_payload, created_at)
    VALUES ({0}, {0}1, 'full', 'h', '{{}}', 't');
  INSERT INTO product_changes (id, product_id, variant_id, change_type, detected_at)
    VALUES ({0}, {0}, {0}1, 'price', 't');
  INSERT INTO product_change_price_stock_history (change_id, product_id, variant_id, event_type,
                                                  status, created_at)
    VALUES ({0}, {0}, {0}1, 'detected', 'pending', 't');
  INSERT INTO product_marketplace_syncs (product_id, marketplace_id, marketplace_code,
                                         created_at, updated_at)
    VALUES ({0}, 1, 'trendyol', 't', 't');
  INSERT INTO product_marketplace_readiness (marketplace_id, product_id, status, checked_at)
    VALUES (1, {0}, 'ready', 't');
  INSERT INTO jobs (id, job_type, related_entity_type, related_entity_id, created_at, updated_at)
    VALUES ({0}, 'publish_product', 'product', {0}, 't', 't');
  INSERT INTO marketplace_order_items (order_id, product_id, variant_id, product_name, created_at)
    VALUES (1, {0}, {0}2, 'Satır {0}', 't');
  INSERT INTO marketplace_variant_links (marketplace_id, marketplace_code, product_id, variant_id,
                                         external_product_id, created_at, updated_at)
    VALUES (1, 'trendyol', {0}, {0}1, 'L{0}', 't', 't');
  INSERT INTO app_settings (key, value, created_at, updated_at)
    VALUES ('closed_sale:{0}:1', '{0}', 't', 't');
)";

// Every row that points at a product, per table, as "product|detail" lines.
const std::vector<std::string> kDependentRows = {
    "SELECT product_id, id FROM product_variants ORDER BY id",
    "SELECT product_id, image_url FROM product_images ORDER BY id",
    "SELECT product_id, variant_id FROM product_snapshots ORDER BY id",
    "SELECT product_id, id FROM product_changes ORDER BY id",
    "SELECT product_id, change_id FROM product_change_price_stock_history ORDER BY id",
    "SELECT product_id, marketplace_id FROM product_marketplace_syncs ORDER BY id",
    "SELECT product_id, marketplace_id FROM product_marketplace_readiness ORDER BY id",
    "SELECT related_entity_id, related_entity_type FROM jobs ORDER BY id",
    "SELECT product_id, variant_id, product_name FROM marketplace_order_items ORDER BY id",
    "SELECT variant_id / 10, external_product_id FROM marketplace_variant_links ORDER BY id",
    "SELECT value, key FROM app_settings WHERE key GLOB 'closed_sale:*' ORDER BY key",
    "SELECT id, name FROM products ORDER BY id",
};

// Holds products 1 and 2 under source 1 and product 3 under source 2; source 3 stays empty for the
// case with nothing to delete.
class ProductDeletionTest : public kalvento::testing::CatalogCommandsTest {
 protected:
  // Suppliers, sources and the order go in first because the product rows refer to their ids. Job
  // 100 belongs to XML source 1, not to product 1, so it shares an id with a product without
  // depending on it.
  void SetUp() override {
    exec(R"(
      INSERT INTO suppliers (id, name, created_at, updated_at) VALUES (1, 'Tedarikçi', 't', 't');
      INSERT INTO xml_sources (id, supplier_id, name, source_type, created_at, updated_at) VALUES
        (1, 1, 'Birinci', 'url', 't', 't'), (2, 1, 'İkinci', 'url', 't', 't'),
        (3, 1, 'Boş', 'url', 't', 't');
      INSERT INTO marketplace_orders (id, marketplace_id, marketplace_code, marketplace_order_id,
                                      status, created_at, updated_at)
        VALUES (1, 1, 'trendyol', 'S-1', 'Created', 't', 't');
      INSERT INTO jobs (id, job_type, related_entity_type, related_entity_id, created_at,
                        updated_at)
        VALUES (100, 'import_xml', 'xml_source', 1, 't', 't');)");
    for (const auto& [product, source] : {std::pair{1, 1}, {2, 1}, {3, 2}}) {
      // For product 2 the template gives variants 21 and 22, job 2, change 2, listing L2 and the
      // setting closed_sale:2:1. The doubled braces in the snapshot payload come out as a plain
      // {}.
      exec(fmt::format(kProduct, product, source));
    }
  }

  // The result has one entry per query in kDependentRows, in the same order; without() relies on
  // this to tell by index which table it is looking at.
  std::vector<std::vector<std::string>> dependents() {
    std::vector<std::vector<std::string>> all;
    for (const std::string& sql : kDependentRows) all.push_back(rows(sql));
    return all;
  }

  // The rows as they would be with `product` deleted: its own rows gone, its order lines kept
  // with the product and variant emptied.
  static std::vector<std::vector<std::string>> without(std::vector<std::vector<std::string>> all,
                                                       int product) {
    // The bar belongs to the prefix so that an id matches as a whole: "2|" fits "2|21" but not
    // "21|...".
    const std::string prefix = std::to_string(product) + "|";
    for (std::size_t table = 0; table < all.size(); ++table) {
      auto& lines = all[table];
      if (kDependentRows[table].find("marketplace_order_items") != std::string::npos) {
        for (auto& line : lines) {
          // Order lines outlive the product. For product 2, "2|22|Satır 2" becomes
          // "NULL|NULL|Satır 2", the text after the last bar being the stored product name.
          if (line.rfind(prefix, 0) == 0) line = "NULL|NULL|" + line.substr(line.rfind('|') + 1);
        }
        continue;
      }
      // In the other tables a line that starts with the product's id is dropped. The exception
      // keeps job 100, whose line "1|xml_source" would otherwise look like a row of product 1.
      std::erase_if(lines, [&](const std::string& line) {
        return line.rfind(prefix, 0) == 0 && !line.ends_with("|xml_source");
      });
    }
    return all;
  }

  std::int64_t product_count() { return std::stoll(row("SELECT COUNT(*) FROM products")); }
};

TEST_F(ProductDeletionTest, TheCascadeTakesOnlyTheDeletedProductsRows) {
  // The expectation has to be computed before the delete, while product 2's rows are still there
  // to be read.
  const auto expected = without(dependents(), 2);
  EXPECT_EQ(ordered_json(delete_products(profile(), {{2}})).dump(), R"({"deleted_count":1})");
  EXPECT_EQ(dependents(), expected);
  // The parents of the deleted product stay: its supplier, its XML source and the order that holds
  // its line.
  EXPECT_EQ(rows("SELECT id FROM suppliers"), std::vector<std::string>{"1"});
  EXPECT_EQ(rows("SELECT id FROM xml_sources"), (std::vector<std::string>{"1", "2", "3"}));
  EXPECT_EQ(row("SELECT COUNT(*) FROM marketplace_orders"), "1");
}

TEST_F(ProductDeletionTest, IdsAreCleanedBeforeTheCascade) {
  // The cases run in order on the same data. The first drops 0 and -5 and merges the repeated 3,
  // so one product goes; the second then finds neither 3, already deleted, nor 99, and reports 0
  // without an error.
  const struct {
    Ids ids;
    std::int64_t deleted;
  } cases[] = {
      {{3, 3, 0, -5}, 1},
      {{3, 99}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ids.size());
    EXPECT_EQ(delete_products(profile(), {c.ids}).deleted_count, c.deleted);
  }
  EXPECT_EQ(product_count(), 2);

  // A list that is empty, or has no positive id left after cleaning, is an error rather than a
  // delete of nothing.
  for (const Ids& ids : {Ids{}, Ids{0, -1}}) {
    EXPECT_EQ(error_text([&] { delete_products(profile(), {ids}); }), "Silinecek ürün seçilmeli.");
  }
}

// Foreign keys hold every row that still names a product: the whole call is rolled back.
TEST_F(ProductDeletionTest, ARowStillNamingAProductRollsTheWholeCallBack) {
  // Both extra rows hang on change 3, which is not being deleted. The first names product 2
  // directly; the second names product 3 but points at job 2, which belongs to product 2. Either
  // reference is enough to stop the delete.
  const struct {
    const char* label;
    const char* sql;
    const char* undo;
  } blockers[] = {
      {"a history row of product 3's change naming product 2",
       "INSERT INTO product_change_price_stock_history (id, change_id, product_id, variant_id, "
       "event_type, status, created_at) VALUES (99, 3, 2, 21, 'detected', 'pending', 't')",
       "DELETE FROM product_change_price_stock_history WHERE id = 99"},
      {"a history row of product 3's change naming product 2's job",
       "INSERT INTO product_change_price_stock_history (id, change_id, product_id, job_id, "
       "event_type, status, created_at) VALUES (99, 3, 3, 2, 'submitted', 'pending', 't')",
       "DELETE FROM product_change_price_stock_history WHERE id = 99"},
  };
  for (const auto& blocker : blockers) {
    SCOPED_TRACE(blocker.label);
    // Taken before the blocking row is added, so the comparison is valid only once the undo
    // statement has removed that row again.
    const auto before = dependents();
    exec(blocker.sql);
    // Nothing blocks product 1 on its own. Deleting it together with product 2 shows that both
    // share one transaction.
    EXPECT_EQ(error_text([&] {
                delete_products(profile(), {{1, 2}});
              }),
              "FOREIGN KEY constraint failed");
    exec(blocker.undo);
    EXPECT_EQ(dependents(), before) << "product 1 went although product 2 was refused";
  }
}

// A listing link names a product's variant under the product's id, or only the variant: both go
// with the product; the links of other products stay.
TEST_F(ProductDeletionTest, AProductsListingLinksGoWithIt) {
  // This link carries product 1's id but variant 22, which is product 2's, so a delete by
  // product_id alone would miss it. Deleting product 2 must take both P2 and L2.
  exec(R"(
    INSERT INTO marketplace_variant_links (marketplace_id, marketplace_code, product_id, variant_id,
                                           external_product_id, created_at, updated_at)
      VALUES (2, 'pazarama', 1, 22, 'P2', 't', 't');)");
  EXPECT_EQ(delete_products(profile(), {{2}}).deleted_count, 1);
  EXPECT_EQ(rows("SELECT external_product_id FROM marketplace_variant_links ORDER BY id"),
            (std::vector<std::string>{"L1", "L3"}));
}

// A queued price/stock change names its job in the history; the product must still go.
TEST_F(ProductDeletionTest, AHistoryRowNamingTheProductsOwnJobDoesNotBlockTheDelete) {
  // Job 2 is product 2's own job, so the history row and the job it names both have to go in the
  // same call. In the rollback test above, the row naming that job belonged to product 3 and
  // stayed.
  exec("UPDATE product_change_price_stock_history SET job_id = 2 WHERE product_id = 2");
  const auto expected = without(dependents(), 2);
  EXPECT_EQ(delete_products(profile(), {{2}}).deleted_count, 1);
  EXPECT_EQ(dependents(), expected);
}

TEST_F(ProductDeletionTest, ASourcesProductsGoAndTheSourceStays) {
  // Source 2 owns just product 3, so deleting by that source must leave the same rows as deleting
  // product 3 by id.
  const auto expected = without(dependents(), 3);
  EXPECT_EQ(ordered_json(delete_products_by_xml_source(profile(), {2})).dump(),
            R"({"deleted_count":1})");
  EXPECT_EQ(dependents(), expected);

  // A source without products is a valid request that deletes nothing, whereas ids of zero or
  // below are refused.
  EXPECT_EQ(delete_products_by_xml_source(profile(), {3}).deleted_count, 0);
  EXPECT_EQ(rows("SELECT id FROM xml_sources"), (std::vector<std::string>{"1", "2", "3"}));
  for (const int id : {0, -4}) {
    EXPECT_EQ(error_text([&] { delete_products_by_xml_source(profile(), {id}); }),
              "Geçerli bir XML kaynağı seçilmeli.");
  }
}

TEST_F(ProductDeletionTest, AMainCatalogProfileIsRefusedBeforeAnythingElse) {
  run_main_catalog_profile();
  const std::string refusal =
      "Bu profil ana katalogdan ürün kullanıyor. Ürün, XML, marka, kategori ve seçenek ana "
      "verileri sadece ana katalog profilinde düzenlenebilir.";
  // The empty list and source id 0 have error texts of their own, as the tests above show. Getting
  // the refusal instead proves that the profile is checked before the input.
  EXPECT_EQ(error_text([&] { delete_products(profile(), {Ids{}}); }), refusal);
  EXPECT_EQ(error_text([&] { delete_products(profile(), {{1}}); }), refusal);
  EXPECT_EQ(error_text([&] { delete_products_by_xml_source(profile(), {0}); }), refusal);
  EXPECT_EQ(error_text([&] { delete_products_by_xml_source(profile(), {1}); }), refusal);
  EXPECT_EQ(product_count(), 3);
}

}  // namespace
}  // namespace kalvento::core::products
