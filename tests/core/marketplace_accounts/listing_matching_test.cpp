/*
 * Checks how a published marketplace listing finds its way to a local product: code normalising,
 * the choice of identifiers, the lookup of a feed variant, the creation of a product, the sync
 * record and finally a whole import run. The plain rules are tested without a database. The
 * remaining tests use a profile database in which source 1 stands for the XML feed, while the
 * marketplace's own source comes into being when a product is created from a listing. That split
 * matters throughout, because variants created from listings are not candidates for a match.
 */
#include "core/marketplace_accounts/listing_matching.h"

#include <SQLiteCpp/Transaction.h>
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/listing_import/listing_products.h"
#include "core/listing_import/published_listing_import.h"
#include "fakes/fake_marketplace.h"
#include "support/catalog_commands.h"
#include "support/recording_events.h"

namespace kalvento::core::marketplace_accounts {
namespace {

using kalvento::testing::FakeReply;
using listing_import::create_marketplace_product_from_published;
using listing_import::ensure_marketplace_import_source;
using listing_import::import_trendyol_published_products;
using listing_import::ImportPublishedProductsResult;
using listing_import::kPublishedImportProgressEvent;
using listing_import::MarketplaceImportSource;
using listing_import::MarketplaceProductCreation;
using Texts = std::vector<std::string>;

constexpr const char* kNow = "2026-01-02T03:04:05+00:00";

// Leaves the marketplace ids, status, prices and stock unset, so identifiers fall back to the
// barcode and a test sets just the fields it is about.
PublishedMarketplaceProduct listing_with(std::optional<std::string> barcode,
                                         std::optional<std::string> stock_code) {
  PublishedMarketplaceProduct listing;
  listing.title = "Keten Elbise";
  listing.barcode = std::move(barcode);
  listing.stock_code = std::move(stock_code);
  listing.currency = "TRY";
  return listing;
}

TEST(ListingRulesTest, CodesAndTheIgnoreRule) {
  EXPECT_EQ(normalize_code("Trendyol"), "TRENDYOL");
  // Letters outside ASCII are not transliterated. The space and the Ü together give one hyphen,
  // the ü and the second space one each: YENI-R-N-2.
  EXPECT_EQ(normalize_code("Yeni Ürün 2"), "YENI-R-N-2");
  // With no ASCII letter or digit left, the outer hyphens are dropped too and the code is empty.
  EXPECT_EQ(normalize_code("--çğü--"), "");

  // Case does not matter but white space does: "deleted" is ignored, "Deleted " with its trailing
  // space is not. A listing without a status is kept, and so are blacklisted and locked ones.
  const std::vector<std::pair<std::optional<std::string>, bool>> statuses = {
      {"Archived", true}, {"PASSIVE_PRODUCT", true}, {"deleted", true}, {"Deleted ", false},
      {"onSale", false},  {"blacklisted", false},    {"locked", false}, {std::nullopt, false},
  };
  for (const auto& [status, ignored] : statuses) {
    SCOPED_TRACE(status.value_or("<none>"));
    PublishedMarketplaceProduct listing;
    listing.status = status;
    EXPECT_EQ(is_ignored_marketplace_product(listing), ignored);
  }
}

TEST(ListingRulesTest, IdentifiersComeInTheirOwnOrders) {
  PublishedMarketplaceProduct listing = listing_with("868", "STK");
  listing.title = "Kadın Elbise";
  // With neither marketplace ids nor a main id set, both functions answer the barcode, ahead of
  // the stock code.
  EXPECT_EQ(external_product_id(listing), "868");
  EXPECT_EQ(product_group_code(listing), "868");
  listing.marketplace_product_id = "v-1";
  listing.product_main_id = "PM-1";
  // The marketplace product id now beats the barcode, and below the content id beats both. The
  // group code follows product_main_id instead, so several listings can share one product.
  EXPECT_EQ(external_product_id(listing), "v-1");
  EXPECT_EQ(product_group_code(listing), "PM-1");
  listing.content_id = "c-1";
  EXPECT_EQ(external_product_id(listing), "c-1");

  const PublishedMarketplaceProduct bare = [] {
    PublishedMarketplaceProduct listing;
    listing.title = "Kadın Elbise";
    return listing;
  }();
  // A title is not an identifier, so a listing with nothing else has no external id. The group
  // code still needs a value and is built from the title: the ı of "Kadın" turns into a hyphen,
  // giving KAD-N-ELBISE behind the prefix TY-.
  EXPECT_EQ(external_product_id(bare), std::nullopt);
  EXPECT_EQ(product_group_code(bare), "TY-KAD-N-ELBISE");
}

// A profile database with feed products to match against and the marketplace's import source.
class ListingMatchingTest : public kalvento::testing::CatalogCommandsTest {
 protected:
  ListingMatchingTest() {
    exec(R"(
      INSERT INTO suppliers (id, name, created_at, updated_at) VALUES (1, 'Tedarik', 't', 't');
      INSERT INTO xml_sources (id, supplier_id, name, source_type, created_at, updated_at)
        VALUES (1, 1, 'Besleme', 'url', 't', 't');)");
  }

  // A product of `source` with one variant; answers the variant id.
  std::int64_t variant(int source, const std::string& barcode, const std::string& sku,
                       const std::string& updated_at = "2024-01-01") {
    // Both statements run in one exec on purpose: last_insert_rowid() has to refer to the product
    // inserted just before, on the same connection.
    exec(fmt::format(
        "INSERT INTO products (supplier_id, xml_source_id, name, created_at, updated_at) "
        "VALUES (1, {0}, 'Ürün', 't', 't'); "
        "INSERT INTO product_variants (product_id, barcode, sku, created_at, updated_at) "
        "VALUES (last_insert_rowid(), '{1}', '{2}', 't', '{3}');",
        source, barcode, sku, updated_at));
    // No test deletes variants, so the highest id is the row just inserted.
    return std::stoll(row("SELECT MAX(id) FROM product_variants"));
  }

  std::optional<LocalVariantMatch> match(const PublishedMarketplaceProduct& listing) {
    auto connection = profile().db->acquire();
    return find_local_variant_match(*connection, listing);
  }

  // Ensures the import source and creates the product in one transaction, as the creation needs
  // the source's row. Without the commit the transaction's destructor would roll both back and
  // later lookups would find nothing.
  MarketplaceProductCreation create(const PublishedMarketplaceProduct& listing) {
    auto connection = profile().db->acquire();
    SQLite::Transaction transaction(*connection);
    const MarketplaceImportSource source =
        ensure_marketplace_import_source(*connection, "Trendyol", kNow);
    const MarketplaceProductCreation creation =
        create_marketplace_product_from_published(*connection, source, listing, kNow);
    transaction.commit();
    return creation;
  }
};

TEST_F(ListingMatchingTest, BarcodeComesBeforeStockCodeAndMarketplaceProductsNeverMatch) {
  const std::int64_t by_sku = variant(1, "111", "SKU-1");
  const std::int64_t by_barcode = variant(1, "222", "SKU-2");
  const PublishedMarketplaceProduct created = listing_with("333", "SKU-3");
  create(created);
  // Shares the stock code SKU-3 with the product created from a listing, so the lookup has both a
  // variant it must pass over and one it may return.
  const std::int64_t feed_with_created_sku = variant(1, "444", "SKU-3");

  // The codes point at different variants here: barcode 222 belongs to by_barcode, SKU-1 to
  // by_sku. The barcode decides, after its spaces are trimmed.
  EXPECT_EQ(match(listing_with(" 222 ", "SKU-1"))->variant_id, by_barcode);
  EXPECT_EQ(match(listing_with("999", "SKU-1"))->variant_id, by_sku);
  // A blank barcode counts as absent, and the stock code is trimmed like the barcode.
  EXPECT_EQ(match(listing_with("  ", " SKU-1 "))->variant_id, by_sku);
  EXPECT_EQ(match(listing_with("333", "SKU-3"))->variant_id, feed_with_created_sku)
      << "the created product's barcode is passed over, the feed product's stock code found";
  // Barcode 333 exists only on the created product, and with no stock code to fall back on there
  // is no match.
  EXPECT_FALSE(match(listing_with("333", std::nullopt)));
  EXPECT_FALSE(match(listing_with(std::nullopt, std::nullopt)));

  // Three variants share one barcode, inserted newest first. Choosing by highest id would return
  // the row from 2023, so the first check proves that updated_at decides.
  const std::int64_t newer = variant(1, "555", "B", "2025-01-01");
  const std::int64_t older = variant(1, "555", "A", "2024-01-01");
  variant(1, "555", "C", "2023-01-01");
  EXPECT_EQ(match(listing_with("555", std::nullopt))->variant_id, newer);
  // Brings the second variant level with the first, which leaves only the id to separate them.
  exec(fmt::format("UPDATE product_variants SET updated_at = '2025-01-01' WHERE id = {}", older));
  EXPECT_EQ(match(listing_with("555", std::nullopt))->variant_id, older) << "then the higher id";
}

TEST_F(ListingMatchingTest, ACreatedProductTakesItsBrandCategoryImagesAndVariant) {
  PublishedMarketplaceProduct listing = listing_with("868", "STK-1");
  listing.brand = "  Deniz   Spor ";
  listing.category_name = "Giyim > Kadın > Elbise";
  listing.options = {{"Renk", "Kırmızı"}, {"Beden", "M"}};
  // Twelve images exceed what is kept: the product stores the first eight, with sort_order 0 to 7,
  // and the variant gets a row of its own for image 1.
  for (int i = 1; i <= 12; ++i) {
    listing.images.push_back(fmt::format("https://cdn.example/{}.jpg", i));
  }
  const MarketplaceProductCreation first = create(listing);
  EXPECT_TRUE(first.product_created);

  // Trimming affects the ends only, so the inner run of spaces survives in both columns, and
  // normalized_name is lower-cased besides.
  EXPECT_EQ(row("SELECT name, normalized_name FROM local_brands"), "Deniz   Spor|deniz   spor");
  // The category takes its name from the last part of the path. It has no parent, as the whole
  // path is kept in full_path.
  EXPECT_EQ(row("SELECT parent_id, name, full_path, normalized_path FROM local_categories"),
            "NULL|Elbise|Giyim > Kadın > Elbise|giyim > kadın > elbise");
  EXPECT_EQ(row("SELECT s.code, s.name, x.name, x.source_type, x.variant_mode FROM products p "
                "JOIN suppliers s ON s.id = p.supplier_id JOIN xml_sources x ON x.id = "
                "p.xml_source_id"),
            "MARKETPLACE-TRENDYOL|Trendyol Yayındaki Ürünler|Trendyol Yayındaki "
            "Ürünler|marketplace|marketplace");
  // The product's own brand column keeps the raw text with its spaces, next to the link to the
  // cleaned brand row. Options fill the numbered columns in list order, so the third name stays
  // NULL.
  EXPECT_EQ(row("SELECT external_product_code, group_code, brand, option_1_name, option_2_name, "
                "option_3_name, local_brand_id IS NOT NULL FROM products"),
            "868|868|  Deniz   Spor |Renk|Beden|NULL|1");
  // A listing without a price leaves both price columns NULL, and a missing VAT rate is stored as
  // 20.
  EXPECT_EQ(row("SELECT barcode, sku, external_variant_code, option_1_value, option_2_value, "
                "sale_price, calculated_price, tax_rate, currency FROM product_variants"),
            "868|STK-1|868|Kırmızı|M|NULL|NULL|20.0|TRY");
  EXPECT_EQ(rows("SELECT sort_order FROM product_images WHERE variant_id IS NULL ORDER BY id"),
            (Texts{"0", "1", "2", "3", "4", "5", "6", "7"}));
  EXPECT_EQ(row("SELECT image_url FROM product_images WHERE variant_id IS NOT NULL"),
            "https://cdn.example/1.jpg");

  // Found again: refreshed, not created; no image added, the brand found by its key.
  listing.brand = "deniz spor";
  // Nothing follows the last separator here, so the whole path serves as the category's name.
  listing.category_name = "Elbise >";
  listing.sale_price = 249.9;
  listing.vat_rate = 10;
  const MarketplaceProductCreation second = create(listing);
  EXPECT_FALSE(second.product_created);
  EXPECT_EQ(second.product_id, first.product_id);
  EXPECT_EQ(second.variant_id, first.variant_id);
  // Still 8 product images and 1 variant image, although the listing carried all twelve again.
  EXPECT_EQ(row("SELECT COUNT(*) FROM product_images"), "9");
  // "deniz spor" differs from the stored brand in case and spacing and still adds no second row.
  EXPECT_EQ(row("SELECT COUNT(*) FROM local_brands"), "1");
  EXPECT_EQ(row("SELECT name FROM local_categories WHERE full_path = 'Elbise >'"), "Elbise >");
  // The listing's sale price goes into both sale_price and calculated_price.
  EXPECT_EQ(row("SELECT sale_price, calculated_price, tax_rate FROM product_variants"),
            "249.9|249.9|10.0");
}

TEST_F(ListingMatchingTest, TheSyncRecordKeepsStoredListingValuesWhereNewOnesAreAbsent) {
  const std::int64_t product = insert_product("Ürün");
  auto connection = profile().db->acquire();
  PublishedMarketplaceProduct first = listing_with("868", std::nullopt);
  first.sale_price = 199.9;
  first.stock_quantity = 7;
  first.status = "onSale";
  record_marketplace_product_sync(
      *connection, {product, 1, "trendyol", "ext-1", "matched", "eşleşti", "2026-01-01", &first});
  // The price and stock result is set by hand to show that a later publish record leaves this
  // column alone.
  exec("UPDATE product_marketplace_syncs SET last_price_stock_status = 'success'");

  PublishedMarketplaceProduct second = listing_with("868", std::nullopt);
  second.stock_quantity = 3;
  second.currency = "USD";
  // Same product and marketplace, so the stored row is updated. The absent external id, sale price
  // and status keep ext-1, 199.9 and onSale; the stock goes from 7 to 3 and the currency from TRY
  // to USD. Only created_at stays at the first time.
  record_marketplace_product_sync(*connection, {product, 1, "trendyol", std::nullopt, "imported",
                                                "açıldı", "2026-02-01", &second});
  EXPECT_EQ(row("SELECT external_product_id, marketplace_sale_price, marketplace_stock_quantity, "
                "marketplace_currency, marketplace_listing_status, marketplace_last_seen_at, "
                "last_publish_status, last_publish_message, last_published_at, created_at, "
                "updated_at, last_price_stock_status FROM product_marketplace_syncs"),
            "ext-1|199.9|3|USD|onSale|2026-02-01|imported|açıldı|2026-02-01|2026-01-01|2026-02-"
            "01|success");
}

TEST_F(ListingMatchingTest, ASecondImportRunCreatesNoProductButCountsItsListings) {
  kalvento::testing::FakeMarketplace fake({.listings = 4});
  exec(fmt::format(
      "INSERT INTO marketplace_accounts (id, marketplace_id, name, settings, is_active, "
      "created_at, updated_at) VALUES (1, 1, 'Trendyol', "
      "'{{\"base_url\":\"{}\",\"supplier_id\":\"55\"}}', 1, 't', 't')",
      fake.base_url()));
  // The first listing's barcode is a feed product's; the fourth is archived.
  const std::int64_t feed_variant = variant(1, "8691000100000", "X");
  // Covers one listing per outcome: a matches the feed variant by barcode, b opens a product for
  // PM-2, c joins it as a second variant, and d is left out as archived.
  fake.route(
      {"GET", "/integration/product/sellers/{supplierId}/products/approved", "page=0&size=100"},
      FakeReply{200, R"({"totalElements": 4, "content": [
               {"id": "a", "productMainId": "PM-1", "barcode": "8691000100000"},
               {"id": "b", "productMainId": "PM-2", "barcode": "B2", "title": "İkinci"},
               {"id": "c", "productMainId": "PM-2", "barcode": "B3", "title": "Üçüncü"},
               {"id": "d", "barcode": "B4", "archived": true}]})"});
  kalvento::testing::RecordingEvents events;
  shared::ImportProgressEmitter progress(events, kPublishedImportProgressEvent);
  const auto run = [&] {
    return import_trendyol_published_products(profile().db, keyring(), progress, {1, true});
  };

  const ImportPublishedProductsResult first = run();
  EXPECT_EQ(first.auto_matched_variants, 1u);
  EXPECT_EQ(first.created_products, 1u) << "the second and third listing share a product";
  EXPECT_EQ(first.created_variants, 2u);
  EXPECT_EQ(first.ignored_products, 1u);
  // Items keep the order of the page, so index 0 is listing a and index 3 the archived d.
  EXPECT_EQ(first.items.at(0).local_variant_id, feed_variant);
  EXPECT_EQ(first.items.at(1).status, "created");
  EXPECT_EQ(first.items.at(3).reason, "Pazaryerindeki ürün pasif/arsiv durumunda görünüyor.");
  EXPECT_EQ(first.message,
            "4 Trendyol kaydı okundu; 1 kayıt eşleşti, 1 yeni ürün kartı ve 2 yeni varyant/kayıt "
            "açıldı, 1 kayıt yönetim dışı bırakıldı.");
  // Two rows for four listings, because the record is kept per product: b and c share one, and the
  // ignored listing leaves none.
  EXPECT_EQ(rows("SELECT last_publish_status FROM product_marketplace_syncs ORDER BY product_id"),
            (Texts{"matched", "imported"}));

  const ImportPublishedProductsResult second = run();
  EXPECT_EQ(second.auto_matched_variants, 1u);
  EXPECT_EQ(second.created_products, 0u);
  // Created products are not matched, so b and c go through creation again and find their rows.
  // The counter counts those listings, not new rows: the table still holds 3 variants, one from
  // the feed and two from the first run.
  EXPECT_EQ(second.created_variants, 2u);
  EXPECT_EQ(row("SELECT COUNT(*) FROM product_variants"), "3");
}

}  // namespace
}  // namespace kalvento::core::marketplace_accounts
