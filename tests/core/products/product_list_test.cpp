/*
 * Loads a small fixed catalog into the test profile with plain SQL and checks what the product
 * list and the variant list return for it. The filter tests go through listed_ids, which runs the
 * same filters among the newest products, over the whole catalog and through list_products. Tests
 * that need many rows or special states change the tables first and query afterwards, so the order
 * of steps inside a test matters. Expected ids are written latest change first, because a page is
 * checked for its order as well as its content. The row tests compare JSON instead, down to key
 * order and number form.
 */
#include "core/products/product_list.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "support/catalog_commands.h"

namespace kalvento::core::products {
namespace {

using nlohmann::ordered_json;

// Seven products over three feed sources. Product 6 shares product 5's change time; product 7's
// supplier row is missing. Trendyol (marketplace 1) maps the category "Giyim > Tişört" and the
// brand "Nova"; the other mappings are inactive, unapproved or on Pazarama.
constexpr const char* kCatalog = R"(
  INSERT INTO suppliers (id, name, created_at, updated_at) VALUES
    (1, 'Alfa Tedarik', 't', 't'), (2, 'Beta Supply', 't', 't');
  INSERT INTO xml_sources (id, supplier_id, name, source_type, created_at, updated_at) VALUES
    (1, 1, 'Alfa XML', 'url', 't', 't'), (2, 2, 'Ikinci Feed', 'file', 't', 't'),
    (3, 1, 'Bos Kaynak', 'url', 't', 't');
  INSERT INTO products (id, supplier_id, xml_source_id, external_product_code, group_code, name,
                        brand, category_path, status, last_seen_at, created_at, updated_at) VALUES
    (1, 1, 1, 'KT-1', 'G1', 'Kırmızı Tişört', 'Nova', 'Giyim > Tişört', 'active', 'seen-1', 't',
     '2024-01-01T00:00:01+00:00'),
    (2, 1, 1, 'MP-2', NULL, 'Mavi Pantolon', 'Nova', 'Giyim > Pantolon', 'active', NULL, 't',
     '2024-01-01T00:00:02+00:00'),
    (3, 2, 2, 'DC-3', NULL, 'Deri Çanta', 'Zeta', 'Aksesuar', 'passive', NULL, 't',
     '2024-01-01T00:00:03+00:00'),
    (4, 2, 2, 'CV-4', NULL, 'Cam Vazo', NULL, NULL, 'active', NULL, 't',
     '2024-01-01T00:00:04+00:00'),
    (5, 1, 1, 'YA-5', NULL, 'Yün Atkı', 'Nova', 'Giyim > Tişört', 'active', NULL, 't',
     '2024-01-01T00:00:05+00:00'),
    (6, 1, 1, 'PH-6', NULL, 'Pamuk Havlu', 'Nova', 'Ev', 'active', NULL, 't',
     '2024-01-01T00:00:05+00:00'),
    (7, 99, 1, 'X-7', NULL, 'Kayıp Tedarikçi', 'Nova', 'Ev', 'active', NULL, 't',
     '2024-01-01T00:00:09+00:00');
  INSERT INTO product_variants (id, product_id, barcode, sale_price, currency, stock_quantity,
                                created_at, updated_at) VALUES
    (1, 1, '111', 100, 'TRY', 5, 't', 't'), (2, 1, '112', 120, 'EUR', 2, 't', 't'),
    (3, 2, '  ', NULL, 'TRY', 3, 't', 't'), (4, 3, '333', 50, 'TRY', -1, 't', 't'),
    (5, 5, NULL, 0, 'TRY', 1, 't', 't'), (6, 6, '666', 10, 'TRY', 4, 't', 't');
  INSERT INTO product_images (product_id, variant_id, image_url, created_at) VALUES
    (1, NULL, 'p1.jpg', 't'), (2, 3, 'v3.jpg', 't'), (5, NULL, 'p5.jpg', 't');
  INSERT INTO category_mappings (marketplace_id, source_category_path, marketplace_category_id,
                                 is_active, created_at, updated_at) VALUES
    (1, 'Giyim > Tişört', '10', 1, 't', 't'), (2, 'Giyim > Pantolon', '11', 1, 't', 't'),
    (1, 'Aksesuar', '12', 0, 't', 't');
  INSERT INTO brand_mappings (marketplace_id, source_brand, marketplace_brand_id, is_approved,
                              created_at, updated_at) VALUES
    (1, 'Nova', '20', 1, 't', 't'), (1, 'Zeta', '21', 0, 't', 't');
  INSERT INTO product_marketplace_syncs (id, product_id, marketplace_id, marketplace_code,
      last_publish_status, last_published_at, last_price_stock_status, marketplace_sale_price,
      marketplace_stock_quantity, marketplace_currency, marketplace_listing_status,
      marketplace_last_seen_at, is_managed, created_at, updated_at) VALUES
    (1, 1, 1, 'trendyol', 'success', '2024-02-01T00:00:00+00:00', 'completed', 100, 7, 'TRY',
     'on_sale', '2024-03-01T00:00:00+00:00', 1, 't', 't'),
    (2, 1, 2, 'pazarama', 'pending', '2024-02-02T00:00:00+00:00', NULL, 50, NULL, NULL, NULL,
     NULL, 0, 't', 't'),
    (3, 2, 1, 'trendyol', 'failed', NULL, 'submitted', NULL, 3, NULL, 'not_on_sale', NULL, 1,
     't', 't'),
    (4, 3, 1, 'trendyol', 'imported', NULL, NULL, 50, 0, NULL, NULL, NULL, 1, 't', 't'),
    (5, 5, 1, 'trendyol', NULL, NULL, 'failed', NULL, NULL, NULL, NULL, NULL, 1, 't', 't');
)";

// Holds no state of its own: the helpers read the profile of the base class, so a call sees
// whatever the test last wrote with exec. list and variants give JSON for checks on rows; the id
// helpers give plain vectors for checks on filtering and order.
class ProductListTest : public kalvento::testing::CatalogCommandsTest {
 protected:
  // The catalog uses fixed ids, so it needs a database without those rows and cannot be loaded
  // twice in one test. Tests that add products stay clear of ids 1 to 7, by starting at 101 or by
  // letting SQLite choose.
  void SetUp() override { exec(kCatalog); }

  // The vector of DTOs is converted to JSON on return. ordered_json keeps keys in the order they
  // were written, where plain json would sort them, so the key order can be tested. Without an
  // argument no filter is set.
  ordered_json list(const ProductListRequest& filters = {}) {
    return list_products(profile(), filters);
  }
  // Converted in the same way, so a product without variants gives an empty JSON array and not
  // null.
  ordered_json variants(std::int64_t product_id) {
    return list_product_variants(profile(), product_id);
  }
  // The list's ids; each product tested on its own among the newest must give what the sets over
  // the whole catalog give, once the newest are all there is.
  std::vector<std::int64_t> listed_ids(const ProductListRequest& filters) {
    // Taken first as the reference for the search among the newest.
    const std::vector<std::int64_t> whole = page_ids(filters, PageSearch::WholeCatalog);
    // Holds only if kNewestProducts covers the catalog or reaches far enough to fill the page. In
    // the image test with 550 added products the page ends at the 500th newest, so a smaller value
    // would fail here. EXPECT is needed because ASSERT cannot be used in a function that returns a
    // value.
    EXPECT_EQ(page_ids(filters, PageSearch::NewestProducts), whole);
    // The caller's expected ids are compared with this third result, so a mistake in how
    // list_products chooses or joins the searches shows up there.
    return ids_of(list_products(profile(), filters));
  }
  // newest_products can be set so that a test can make the window smaller than the catalog, as the
  // 300 and 500 cases do.
  std::vector<std::int64_t> page_ids(const ProductListRequest& filters, PageSearch search,
                                     int newest_products = kNewestProducts) {
    return ids_of(list_products_page(profile(), filters, search, newest_products));
  }
  static std::vector<std::int64_t> ids_of(const std::vector<ProductListItemDto>& items) {
    std::vector<std::int64_t> ids;
    for (const ProductListItemDto& item : items) ids.push_back(item.id);
    return ids;
  }
};

using Ids = std::vector<std::int64_t>;

// Text for the failure trace. An absent filter prints as "-", or as 0 for the source, which keeps
// it apart from a filter that is set but blank.
std::string described(const ProductListRequest& filters) {
  return fmt::format("query {} status {} marketplace {} source {} issue {}",
                     filters.query.value_or("-"), filters.status.value_or("-"),
                     filters.marketplace_status.value_or("-"), filters.xml_source_id.value_or(0),
                     filters.issue_filter.value_or("-"));
}

// Product 7 has the newest change time but is in no expected list, not even the unfiltered one,
// because its supplier 99 has no row. Blank filter values count as unset, while an unknown value
// such as "missing" or "sold" matches nothing instead of being ignored. status is trimmed but
// compared by letter case, so "Active" finds nothing; the issue and marketplace filters accept
// other letter case too.
TEST_F(ProductListTest, EachFilterNarrowsTheListAsItsRuleSays) {
  // category_missing lists 6 (no mapping for "Ev"), 4 (no category), 3 (inactive mapping) and 2
  // (mapped on marketplace 2 only). brand_missing lists 4 (no brand) and 3 (unapproved mapping),
  // and catalog_pending is the union of both. Product 2 does not lack an image, because its
  // variant 3 has one. price_missing takes NULL and 0 alike, barcode_missing takes NULL and
  // blanks. Product 4 has no variants and is in neither of these, nor in stock_problem.
  const struct {
    ProductListRequest filters;
    Ids expected;
  } cases[] = {
      // Latest change first; the same change time puts the higher id first.
      {{}, {6, 5, 4, 3, 2, 1}},
      {{.query = "  ", .status = "", .marketplace_status = " ", .issue_filter = "\t"},
       {6, 5, 4, 3, 2, 1}},
      {{.status = "passive"}, {3}},
      {{.status = " active "}, {6, 5, 4, 2, 1}},
      {{.status = "Active"}, {}},
      {{.xml_source_id = 2}, {4, 3}},
      {{.xml_source_id = 3}, {}},
      // The query: name, brand, category, codes, supplier and source names; letter case is
      // ignored by Turkish rules ("I" is "ı", "İ" is "i"), ASCII "i" and "I" still meet, "%" and
      // "_" are wildcards and "*" is a plain character.
      {{.query = "  tişört "}, {5, 1}},
      {{.query = "TİŞÖRT"}, {5, 1}},
      {{.query = "KIRMIZI"}, {1}},
      {{.query = "kirmizi"}, {}},
      {{.query = "DERİ ÇANTA"}, {3}},
      {{.query = "ikinci"}, {4, 3}},
      {{.query = "y_n atkı"}, {5}},
      {{.query = "Deri*"}, {}},
      {{.query = "NOVA"}, {6, 5, 2, 1}},
      {{.query = "beta supply"}, {4, 3}},
      {{.query = "alfa xml"}, {6, 5, 2, 1}},
      {{.query = "kt-1"}, {1}},
      {{.query = "G1"}, {1}},
      {{.query = "Deri%anta"}, {3}},
      {{.query = "çanta"}, {3}},
      {{.issue_filter = "category_missing"}, {6, 4, 3, 2}},
      {{.issue_filter = "brand_missing"}, {4, 3}},
      {{.issue_filter = " Catalog_Pending "}, {6, 4, 3, 2}},
      {{.issue_filter = "image_missing"}, {6, 4, 3}},
      {{.issue_filter = "price_missing"}, {5, 2}},
      {{.issue_filter = "stock_problem"}, {3}},
      {{.issue_filter = "barcode_missing"}, {5, 2}},
      {{.issue_filter = "missing"}, {}},
      {{.marketplace_status = "not_sent"}, {6, 4}},
      {{.marketplace_status = " Published "}, {3, 1}},
      {{.marketplace_status = "price_stock_pending"}, {2, 1}},
      // Product 3's only record holds no stock against a total of -1; no decision closed its sale.
      {{.marketplace_status = "price_stock_diff"}, {3}},
      {{.marketplace_status = "managed"}, {5, 3, 2, 1}},
      {{.marketplace_status = "unmanaged"}, {1}},
      {{.marketplace_status = "error"}, {5, 2}},
      {{.marketplace_status = "sold"}, {}},
      {{.query = "nova", .issue_filter = "image_missing"}, {6}},
      {{.query = "alfa xml", .marketplace_status = "not_sent"}, {6}},
      {{.query = "pantolon",
        .status = "active",
        .marketplace_status = "error",
        .xml_source_id = 1,
        .issue_filter = "barcode_missing"},
       {2}},
  };
  // The marketplace cases follow from the sync records. not_sent means no record at all, as for 6
  // and 4; published takes "success" (product 1) and "imported" (product 3). error is met by a
  // failed publish (product 2) or a failed price and stock update (product 5). Product 1 is both
  // managed and unmanaged: one matching record is enough, and it has one of each.
  for (const auto& c : cases) {
    SCOPED_TRACE(described(c.filters));
    // Filters are joined by AND: "nova" alone gives 6, 5, 2 and 1, and with image_missing, which
    // alone gives 6, 4 and 3, only 6 is left.
    EXPECT_EQ(listed_ids(c.filters), c.expected);
  }
}

// 250 products without an image behind 300 newer ones with one: the newest 300 yield no page, so
// the list looks further and finds the newest 200 of the 250; among the newest 500 the page is
// already full and the same.
TEST_F(ProductListTest, APageTheNewestProductsDoNotFillIsLookedForInTheWholeCatalog) {
  // The added ids run from 101 to 650 and the time rises with i, so a higher id is newer; the
  // zero-padded text sorts like the time itself. Images go to ids above 350, which leaves 101 to
  // 350 without one. Source 3 has no products in the base catalog, so filtering by it leaves just
  // the added rows.
  exec(R"(
    WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 550)
    INSERT INTO products (id, supplier_id, xml_source_id, name, created_at, updated_at)
      SELECT 100 + i, 1, 3, 'Toplu ' || i, 't',
             printf('2025-01-01T00:%02d:%02d+00:00', i / 60, i % 60)
      FROM n;
    INSERT INTO product_images (product_id, image_url, created_at)
      SELECT id, 'g.jpg', 't' FROM products WHERE id > 350;)");
  Ids expected;
  // 350 down to 151 is one full page of 200. Ids 101 to 150 match too, but they are older and fall
  // off the end.
  for (std::int64_t id = 350; id > 150; --id) expected.push_back(id);
  const ProductListRequest filters{.xml_source_id = 3, .issue_filter = "image_missing"};
  // The newest 300 are ids 351 to 650, each with an image. This search does not widen by itself,
  // so its empty result is what tells that more has to be searched.
  EXPECT_TRUE(page_ids(filters, PageSearch::NewestProducts, 300).empty());
  // The newest 500 reach down to id 151 (650 - 500 + 1), exactly the last id of the page; with 499
  // it would be one short.
  EXPECT_EQ(page_ids(filters, PageSearch::NewestProducts, 500), expected);
  EXPECT_EQ(page_ids(filters, PageSearch::WholeCatalog), expected);
  EXPECT_EQ(listed_ids(filters), expected);
}

// A search over the whole catalog reads it in parts by id: 550 matching products whose change
// times follow no order of their ids (product 100 + i changed i * 7 mod 550 seconds in), so that
// every part holds many of them, give the newest 200 of all, newest first.
TEST_F(ProductListTest, AWholeCatalogSearchKeepsTheNewestOfAllItsParts) {
  // 7 and 550 share no factor, so i * 7 % 550 gives each second from 0 to 549 once and no two
  // products tie. For i = 100 it is 700 % 550 = 150, so product 200 changed at 00:02:30. The
  // newest is product 257, as 157 * 7 = 1099 leaves 549. SQLite works *, / and % from left to
  // right, so the division by 60 comes after the remainder.
  exec(R"(
    WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 550)
    INSERT INTO products (id, supplier_id, xml_source_id, name, created_at, updated_at)
      SELECT 100 + i, 1, 3, 'Toplu ' || i, 't',
             printf('2025-01-01T00:%02d:%02d+00:00', i * 7 % 550 / 60, i * 7 % 550 % 60)
      FROM n;)");
  std::vector<std::pair<int, std::int64_t>> changes;  // second changed, id
  // Repeats the formula of the SQL above; the two have to be changed together, or the expected ids
  // no longer describe the stored rows.
  for (int i = 1; i <= 550; ++i) changes.emplace_back(i * 7 % 550, 100 + i);
  // Sorts the pairs by second and then by id, both descending, which is the list's own order.
  std::sort(changes.begin(), changes.end(), std::greater<>());
  Ids expected;
  // Keeps seconds 549 down to 350, whose ids are scattered over the whole range.
  for (std::size_t k = 0; k < 200; ++k) expected.push_back(changes[k].second);
  EXPECT_EQ(page_ids({.query = "toplu"}, PageSearch::WholeCatalog), expected);
  // None of the added products has an image, so the second filter must leave the page unchanged.
  EXPECT_EQ(page_ids({.query = "toplu", .issue_filter = "image_missing"}, PageSearch::WholeCatalog),
            expected);
  // No match in any part gives an empty page and no error.
  EXPECT_EQ(page_ids({.query = "zzz-yok"}, PageSearch::WholeCatalog), Ids{});
}

// Variant prices 100 and 120, total stock 7: a difference is more than 0.01 outside the price
// range or any other stock; records the system does not manage never count.
TEST_F(ProductListTest, PriceStockDiffComparesManagedRecordsWithTheVariants) {
  // price and stock are SQL text, so "NULL" becomes a real NULL, and that side is then not
  // compared. 99.995 is 0.005 below the range and passes, while 99.98 is 0.02 below and is listed;
  // 120.005 and 120.02 do the same at the upper end. With no price, stock 6 against 7 is enough.
  const struct {
    const char* price;
    const char* stock;
    int managed;
    bool listed;
  } cases[] = {
      {"99.995", "7", 1, false}, {"120.005", "NULL", 1, false}, {"99.98", "NULL", 1, true},
      {"120.02", "7", 1, true},  {"NULL", "6", 1, true},        {"NULL", "NULL", 1, false},
      {"150", "1", 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.price) + " / " + c.stock);
    // Sets all three columns, so no case depends on the one before it. The product's other record,
    // at price 50, stays unmanaged and so cannot cause a match.
    exec("UPDATE product_marketplace_syncs SET marketplace_sale_price = " + std::string(c.price) +
         ", marketplace_stock_quantity = " + c.stock +
         ", is_managed = " + std::to_string(c.managed) + " WHERE id = 1");
    const Ids ids = listed_ids({.marketplace_status = "price_stock_diff"});
    // Looks for product 1 alone, because product 3 differs in the base catalog and stays in the
    // list.
    EXPECT_EQ(std::find(ids.begin(), ids.end(), 1) != ids.end(), c.listed);
  }
}

// Only the seller's recorded decision closes a sale: its zero stock is no difference, while a
// listing that sold out by itself differs as soon as the shop has stock again.
TEST_F(ProductListTest, PriceStockDiffTakesOnlyTheSellersDecisionForAClosedSale) {
  // The marketplace side is the same in each case, stock 0 and not_on_sale, so the listing status
  // alone cannot be what closes a sale. Local stock 40 against 0 is a difference without the
  // recorded decision and none with it.
  const struct {
    const char* name;
    int local_stock;
    bool closed;
    bool listed;
  } cases[] = {
      {"closed by the seller", 0, true, false},
      {"sold out, synced at 0", 0, false, false},
      {"sold out, restocked to 40", 40, false, true},
      {"closed by the seller, restocked to 40", 40, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The price is NULL so that stock alone decides. Variant 1 gets the case's stock and variant 2
    // gets 0, which makes the product's total equal to local_stock. The cases share one database,
    // so the decision of an earlier case has to be deleted; in GLOB, unlike LIKE, "_" is a plain
    // character.
    exec(fmt::format(R"(
      UPDATE product_marketplace_syncs SET marketplace_sale_price = NULL,
        marketplace_stock_quantity = 0, marketplace_listing_status = 'not_on_sale', is_managed = 1
      WHERE id = 1;
      UPDATE product_variants SET stock_quantity = CASE id WHEN 1 THEN {} ELSE 0 END
      WHERE product_id = 1;
      DELETE FROM app_settings WHERE key GLOB 'closed_sale:*';)",
                     c.local_stock));
    // Has to come after the DELETE above, which would remove this row again.
    if (c.closed) {
      exec(
          "INSERT INTO app_settings (key, value, created_at, updated_at) "
          "VALUES ('closed_sale:1:1', '9', 't', 't')");
    }
    const Ids ids = listed_ids({.marketplace_status = "price_stock_diff"});
    EXPECT_EQ(std::find(ids.begin(), ids.end(), 1) != ids.end(), c.listed);
    // The filter gives the same answer for both cases with local stock 0, so the row's flags are
    // checked too: they tell the closed sale from the one that sold out.
    for (const auto& row : list()) {
      if (row["id"] != 1) continue;
      const std::string flags = row["marketplace_sale_closed_flags"];
      // The flags are joined, one for each sync record, as in "0,0"; a '1' at any position means a
      // closed sale.
      EXPECT_EQ(flags.find('1') != std::string::npos, c.closed) << flags;
    }
  }
}

// Pins the names, order and types of the JSON fields. A new field has to be added at its place in
// both lists below.
TEST_F(ProductListTest, RowsCarryBothSummariesInTheirKeyOrder) {
  const ordered_json listed = list();
  // Product 1 has the oldest change time and so comes last. It has two variants and two sync
  // records, which gives the summaries something to join. first points into listed, so listed has
  // to stay alive.
  const ordered_json& first = listed.back();
  std::vector<std::string> keys;
  for (const auto& [key, value] : first.items()) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{
                      "id",
                      "supplier_name",
                      "xml_source_name",
                      "xml_source_id",
                      "external_product_code",
                      "group_code",
                      "name",
                      "description",
                      "brand",
                      "category_path",
                      "option_1_name",
                      "option_2_name",
                      "option_3_name",
                      "warranty_period_months",
                      "shipping_time_days",
                      "cargo_company",
                      "cargo_payment_type",
                      "product_condition",
                      "origin_country",
                      "gtin",
                      "status",
                      "variant_count",
                      "total_stock",
                      "min_sale_price",
                      "max_sale_price",
                      "currency",
                      "marketplace_sync_count",
                      "marketplace_codes",
                      "marketplace_names",
                      "marketplace_last_statuses",
                      "marketplace_last_published_at",
                      "marketplace_sale_prices",
                      "marketplace_stock_quantities",
                      "marketplace_currencies",
                      "marketplace_listing_statuses",
                      "marketplace_managed_flags",
                      "marketplace_sale_closed_flags",
                      "marketplace_last_seen_at",
                      "last_seen_at",
                      "updated_at",
                  }));
  // Comparing the dumped text is stricter than comparing JSON values, where 100 equals 100.0.
  // Joined fields keep one position for each record, with "-" for a missing value, so stock "7,-"
  // lines up with "trendyol,pazarama". The publish time is a single value, the later of the two.
  // Total stock is 5 + 2, and the variants' currencies TRY and EUR come down to one.
  EXPECT_EQ(first.dump(),
            ordered_json({{"id", 1},
                          {"supplier_name", "Alfa Tedarik"},
                          {"xml_source_name", "Alfa XML"},
                          {"xml_source_id", 1},
                          {"external_product_code", "KT-1"},
                          {"group_code", "G1"},
                          {"name", "Kırmızı Tişört"},
                          {"description", nullptr},
                          {"brand", "Nova"},
                          {"category_path", "Giyim > Tişört"},
                          {"option_1_name", nullptr},
                          {"option_2_name", nullptr},
                          {"option_3_name", nullptr},
                          {"warranty_period_months", nullptr},
                          {"shipping_time_days", nullptr},
                          {"cargo_company", nullptr},
                          {"cargo_payment_type", nullptr},
                          {"product_condition", nullptr},
                          {"origin_country", nullptr},
                          {"gtin", nullptr},
                          {"status", "active"},
                          {"variant_count", 2},
                          {"total_stock", 7},
                          {"min_sale_price", 100.0},
                          {"max_sale_price", 120.0},
                          {"currency", "EUR"},
                          {"marketplace_sync_count", 2},
                          {"marketplace_codes", "trendyol,pazarama"},
                          {"marketplace_names", "Trendyol,Pazarama"},
                          {"marketplace_last_statuses", "success,pending"},
                          {"marketplace_last_published_at", "2024-02-02T00:00:00+00:00"},
                          {"marketplace_sale_prices", "100.0,50.0"},
                          {"marketplace_stock_quantities", "7,-"},
                          {"marketplace_currencies", "TRY,-"},
                          {"marketplace_listing_statuses", "on_sale,-"},
                          {"marketplace_managed_flags", "1,0"},
                          {"marketplace_sale_closed_flags", "0,0"},
                          {"marketplace_last_seen_at", "2024-03-01T00:00:00+00:00"},
                          {"last_seen_at", "seen-1"},
                          {"updated_at", "2024-01-01T00:00:01+00:00"}})
                .dump());

  // A product without variants or publication records.
  const ordered_json& vase = listed[2];
  // Index 2 is product 4 in the order 6, 5, 4, 3, 2, 1. If that order shifts, the test stops here
  // instead of checking another product's row.
  ASSERT_EQ(vase["id"], 4);
  EXPECT_EQ(vase["variant_count"], 0);
  EXPECT_EQ(vase["total_stock"], 0);
  EXPECT_EQ(vase["marketplace_sync_count"], 0);
  // With nothing to sum up, the counts and the total stock are 0, but these fields are null and
  // not 0 or empty text.
  for (const char* key :
       {"min_sale_price", "max_sale_price", "currency", "marketplace_codes", "marketplace_names",
        "marketplace_last_statuses", "marketplace_last_published_at", "marketplace_sale_prices",
        "marketplace_stock_quantities", "marketplace_currencies", "marketplace_listing_statuses",
        "marketplace_managed_flags", "marketplace_last_seen_at"}) {
    EXPECT_TRUE(vase[key].is_null()) << key;
  }
}

// The added rows share one change time, so their order rests on the id alone.
TEST_F(ProductListTest, TheListStopsAt200) {
  exec(R"(
    WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 250)
    INSERT INTO products (supplier_id, xml_source_id, name, created_at, updated_at)
      SELECT 1, 3, 'Toplu ' || i, 't', '2025-01-01T00:00:00+00:00' FROM n;)");
  const ordered_json listed = list({.xml_source_id = 3});
  // ASSERT, because front and back on an empty array are undefined.
  ASSERT_EQ(listed.size(), 200u);
  EXPECT_GT(listed.front()["id"], listed.back()["id"]);
}

// Variant 1 gets images with sort orders 2, 1 and 1. The lowest sort order wins and the lower id
// breaks the tie, so image 11 (c.jpg) is chosen over 12 and over 10. tax_rate is set to NULL to
// show that a stored NULL is read as null and not replaced by a default.
TEST_F(ProductListTest, VariantsComeInIdOrderWithTheirFirstImage) {
  exec(R"(
    INSERT INTO product_images (id, product_id, variant_id, image_url, sort_order, created_at)
      VALUES (10, 1, 1, 'b.jpg', 2, 't'), (11, 1, 1, 'c.jpg', 1, 't'),
             (12, 1, 1, 'd.jpg', 1, 't');
    UPDATE product_variants SET sku = 'SKU-1', option_1_name = 'Renk', option_1_value = 'Kırmızı',
      purchase_price = 60, tax_rate = NULL, weight = 0.5, last_seen_at = 'seen', updated_at = 'u'
      WHERE id = 1;)");
  const ordered_json first = variants(1);
  ASSERT_EQ(first.size(), 2u);
  // purchase_price is written as the integer 60 and has to come out as 60.0, which only the text
  // comparison can tell.
  EXPECT_EQ(first[0].dump(), ordered_json({{"id", 1},
                                           {"product_id", 1},
                                           {"external_variant_code", nullptr},
                                           {"sku", "SKU-1"},
                                           {"barcode", "111"},
                                           {"option_1_name", "Renk"},
                                           {"option_1_value", "Kırmızı"},
                                           {"option_2_name", nullptr},
                                           {"option_2_value", nullptr},
                                           {"option_3_name", nullptr},
                                           {"option_3_value", nullptr},
                                           {"purchase_price", 60.0},
                                           {"sale_price", 100.0},
                                           {"currency", "TRY"},
                                           {"tax_rate", nullptr},
                                           {"stock_quantity", 5},
                                           {"weight", 0.5},
                                           {"desi", nullptr},
                                           {"status", "active"},
                                           {"image_url", "c.jpg"},
                                           {"last_seen_at", "seen"},
                                           {"updated_at", "u"}})
                                 .dump());
  EXPECT_TRUE(first[1]["image_url"].is_null()) << "the product's own image is no variant's";

  // Product 4 exists but has no variants; 0, -3 and 999 name no product. All four give an empty
  // array and no error.
  for (const int id : {0, -3, 4, 999}) EXPECT_EQ(variants(id), ordered_json::array()) << id;
}

// Product 4 has no variants in the base catalog, so it owns just ids 1001 to 1600; the first 500
// by id end at 1500.
TEST_F(ProductListTest, TheVariantListStopsAtTheLowest500Ids) {
  exec(R"(
    WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 600)
    INSERT INTO product_variants (id, product_id, created_at, updated_at)
      SELECT 1000 + i, 4, 't', 't' FROM n;)");
  const ordered_json listed = variants(4);
  ASSERT_EQ(listed.size(), 500u);
  EXPECT_EQ(listed.front()["id"], 1001);
  EXPECT_EQ(listed.back()["id"], 1500);
}

}  // namespace
}  // namespace kalvento::core::products
