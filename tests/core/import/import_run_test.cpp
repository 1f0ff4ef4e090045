/*
 * Runs the importer on feeds from files and from a fake HTTP server, and checks the whole outcome:
 * the returned result, the stored rows, the recorded changes, the queued jobs and what remains
 * after a failure. Most tests import a source, move the clock with later(), rewrite the same feed
 * file and import again, so that the second run meets the catalog left by the first. Failures
 * inside a run are provoked with SQL triggers that refuse one chosen write. Tests with a table of
 * cases add a new source for each case to the same database. Ids in the SQL and in expected rows
 * rely on the order of inserts.
 */
#include "core/import/import_run.h"

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "fakes/fake_http_server.h"
#include "support/cache_home.h"
#include "support/db_rows.h"
#include "support/feed_fixtures.h"
#include "support/feed_import_test.h"
#include "support/json_columns.h"
#include "support/process_memory.h"
#include "support/set_clock.h"
#include "support/temp_dir.h"
#include "support/user_error_text.h"

namespace kalvento::core::import {
namespace {

using nlohmann::json;
using nlohmann::ordered_json;

using kalvento::testing::column;
using kalvento::testing::feed_fixture;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Texts = std::vector<std::string>;

// The nested variant fixture's mappings: product fields, and variant fields under Varyant.
const json kNestedMappings = json::array({
    {{"source_field_path", "/Urunler/Urun/UrunKodu"}, {"target_field", "external_product_code"}},
    {{"source_field_path", "/Urunler/Urun/UrunAdi"}, {"target_field", "name"}},
    {{"source_field_path", "/Urunler/Urun/Marka"}, {"target_field", "brand"}},
    {{"source_field_path", "/Urunler/Urun/Kategori"}, {"target_field", "category_path"}},
    {{"source_field_path", "/Urunler/Urun/Resim"}, {"target_field", "image_url"}},
    {{"source_field_path", "/Urunler/Urun/Varyantlar/Varyant/Barkod"}, {"target_field", "barcode"}},
    {{"source_field_path", "/Urunler/Urun/Varyantlar/Varyant/Fiyat"},
     {"target_field", "sale_price"}},
    {{"source_field_path", "/Urunler/Urun/Varyantlar/Varyant/Stok"},
     {"target_field", "stock_quantity"}},
    {{"source_field_path", "/Urunler/Urun/Varyantlar/Varyant/secenek1Adi"},
     {"target_field", "option_1_name"}},
    {{"source_field_path", "/Urunler/Urun/Varyantlar/Varyant/secenek1Deger"},
     {"target_field", "option_1_value"}},
});

// Mappings of the flat feeds written by the tests: /Urunler/Urun with Kod, Ad, Fiyat, Stok,
// ParaBirimi and Resim.
const json kFlatMappings = json::array({
    {{"source_field_path", "/Urunler/Urun/Kod"}, {"target_field", "external_product_code"}},
    {{"source_field_path", "/Urunler/Urun/Ad"}, {"target_field", "name"}},
    {{"source_field_path", "/Urunler/Urun/Fiyat"}, {"target_field", "sale_price"}},
    {{"source_field_path", "/Urunler/Urun/Stok"}, {"target_field", "stock_quantity"}},
    {{"source_field_path", "/Urunler/Urun/ParaBirimi"}, {"target_field", "currency"}},
    {{"source_field_path", "/Urunler/Urun/Resim"}, {"target_field", "image_url"}},
});

// Feed sources of files on a started profile, with a live marketplace account against the fake
// marketplace for what the runs queue.
class ImportRunTest : public kalvento::testing::FeedImportTest {
 protected:
  // Lists the feed files left in the cache, which the URL tests expect to be empty once a run has
  // ended.
  std::vector<std::filesystem::path> cached_feeds() const { return cache_.cached_feeds(); }

  kalvento::testing::CacheHome cache_;
};

// Goes through the tables a first import fills, for a feed of two products: NV-100 has a brand, a
// category and an image, and NV-200 has none of them, which shows what is stored when those are
// absent.
TEST_F(ImportRunTest, AFirstImportCreatesProductsVariantsImagesAndTheDictionary) {
  const std::int64_t source = file_source(feed_fixture("nested_variants.xml"), kNestedMappings);
  ordered_json result = import(source);
  // ordered_json keeps the order of insertion and ElementsAre compares in order, so this fixes the
  // order of the keys as well as their names.
  EXPECT_THAT(
      kalvento::testing::keys_of(result),
      ElementsAre("batch_id", "total_items", "imported_items", "failed_items", "created_items",
                  "updated_items", "skipped_items", "product_node_path", "first_error_message",
                  "warnings", "items", "items_note", "missing_summary", "price_stock_summary",
                  "created_products", "updated_products"));
  EXPECT_EQ(result["items"][0].dump(),
            R"({"status":"success","outcome":"created","product_name":"Basic Tişört",)"
            R"("external_product_code":"NV-100","external_variant_code":null,)"
            R"("group_code":null,"message":"Yeni ürün aktarıldı.","product_id":1})");
  // The items were checked above, so they are blanked to let the rest of the result be compared as
  // one text. This is why the result is not const.
  result["items"] = nullptr;
  EXPECT_EQ(result.dump(),
            R"({"batch_id":1,"total_items":2,"imported_items":2,"failed_items":0,)"
            R"("created_items":2,"updated_items":0,"skipped_items":0,)"
            R"("product_node_path":"/Urunler/Urun","first_error_message":null,"warnings":[],)"
            R"("items":null,)"
            R"("items_note":null,)"
            R"("missing_summary":{"previous_product_count":0,"xml_product_count":2,)"
            R"("missing_products":0,"missing_variants":0,"passive_products":0,)"
            R"("stock_zero_variants":0,"marketplace_jobs_queued":0,"safety_blocked":false,)"
            R"("message":"İlk import olduğu için eksik ürün kontrolü uygulanmadı."},)"
            R"("price_stock_summary":{"changed_products":0,"changed_variants":0,)"
            R"("marketplace_jobs_queued":0,)"
            R"("message":"Bu importta fiyat/stok değişimi bulunmadı."},)"
            R"("created_products":2,"updated_products":0})");

  // The clock stands still until later() is called, so one text serves for the times checked
  // below.
  const std::string t = clock.text();
  // No group code is mapped, yet the products hold NV-100 and NV-200 there: the external code has
  // taken its place. The two flags show that NV-200, without brand and category, is linked to
  // neither.
  EXPECT_EQ(rows("SELECT group_code, name, brand, category_path, local_brand_id IS NOT NULL, "
                 "local_category_id IS NOT NULL, option_1_name, status, last_seen_at FROM products "
                 "ORDER BY id"),
            (Texts{"NV-100|Basic Tişört|Deniz|Giyim > Tişört|1|1|Renk|active|" + t,
                   "NV-200|Kapüşonlu Sweat|NULL|NULL|0|0|Beden|active|" + t}));
  // Neither currency nor tax rate is mapped in this feed, so TRY and 20.0 are values the import
  // fills in itself.
  EXPECT_EQ(rows("SELECT product_id, barcode, option_1_name, option_1_value, sale_price, "
                 "currency, tax_rate, stock_quantity FROM product_variants ORDER BY id"),
            (Texts{"1|8691111111111|Renk|Kırmızı|149.9|TRY|20.0|4",
                   "1|8691111111128|Renk|Mavi|0.0|TRY|20.0|1",
                   "2|8692222222222|Beden|L|399.0|TRY|20.0|2"}));
  // The image is stored once for the product, with no variant, and once more for each of its two
  // variants. NV-200 has no image and so no row.
  EXPECT_EQ(rows("SELECT product_id, variant_id, image_url, sort_order, status FROM product_images "
                 "ORDER BY id"),
            (Texts{"1|NULL|https://cdn.tedarikci.example/nv-100.jpg|0|remote",
                   "1|1|https://cdn.tedarikci.example/nv-100.jpg|0|remote",
                   "1|2|https://cdn.tedarikci.example/nv-100.jpg|0|remote"}));
  EXPECT_EQ(rows("SELECT name, normalized_name FROM local_brands"), Texts{"Deniz|deniz"});
  // The path is split into its levels, and the upper level is stored first because the lower one
  // needs its id as parent.
  EXPECT_EQ(rows("SELECT id, parent_id, full_path, normalized_path FROM local_categories"),
            (Texts{"1|NULL|Giyim|giyim", "2|1|Giyim > Tişört|giyim > tişört"}));
  // The time filter narrows the dictionary to values stamped at the time of this run. M is among
  // them although no variant above holds it, so dictionary values and stored variants need not
  // match one to one.
  EXPECT_EQ(rows("SELECT o.name, v.value FROM local_option_values v JOIN local_options o "
                 "ON o.id = v.option_id WHERE v.updated_at = '" +
                 t + "' ORDER BY v.id"),
            (Texts{"Renk|Kırmızı", "Renk|Mavi", "Beden|M", "Beden|L"}));
  EXPECT_EQ(rows("SELECT status, total_items, imported_items, created_items, started_at, "
                 "finished_at FROM import_batches"),
            Texts{"success|2|2|2|" + t + "|" + t});
  // The raw rows keep the group code as the feed gave it, which is NULL here, unlike the product
  // rows that took over the external code. The hash is checked by its length alone.
  EXPECT_EQ(rows("SELECT status, external_product_code, group_code, error_message, "
                 "length(payload_hash) FROM raw_import_items"),
            (Texts{"success|NV-100|NULL|NULL|64", "success|NV-200|NULL|NULL|64"}));
  EXPECT_EQ(row("SELECT last_imported_at FROM xml_sources"), t);
}

// The sort order starts again at zero for each product: the first has images 0 to 2, the second 0
// and 1.
TEST_F(ImportRunTest, ProductImagesKeepTheirFeedOrderFromZero) {
  const std::int64_t source = file_source(
      feed_fixture("images.xml"),
      json::array({{{"source_field_path", "/Urunler/Urun/Kod"}, {"target_field", "name"}},
                   {{"source_field_path", "/Urunler/Urun/Resimler/Resim"},
                    {"target_field", "image_url"}}}));
  import(source);
  // Rows without a variant are the product's own images. The filter leaves out the copies that are
  // stored for variants.
  EXPECT_EQ(rows("SELECT product_id, image_url, sort_order FROM product_images "
                 "WHERE variant_id IS NULL ORDER BY product_id, sort_order"),
            (Texts{"1|https://cdn.example/im-1-a.jpg|0", "1|https://cdn.example/im-1-b.jpg|1",
                   "1|https://cdn.example/im-1-c.jpg|2", "2|https://cdn.example/im-2-a.jpg|0",
                   "2|https://cdn.example/im-2-b.jpg|1"}));
}

// A second run over the same file has to update both products without inventing changes or
// duplicating images and dictionary entries.
TEST_F(ImportRunTest, AnUnchangedFeedUpdatesEverythingAndRecordsNoChange) {
  const std::int64_t source = file_source(feed_fixture("nested_variants.xml"), kNestedMappings);
  import(source);
  // The id is left out of the snapshot on purpose, so the comparison still holds if a run deletes
  // the image rows and inserts them again.
  const Texts images = rows(
      "SELECT product_id, variant_id, image_url, sort_order FROM "
      "product_images ORDER BY variant_id, sort_order");
  later();
  const ordered_json again = import(source);
  EXPECT_EQ(column(again["items"], "outcome"), (Texts{"updated", "updated"}));
  EXPECT_EQ(again["updated_items"], 2);
  EXPECT_EQ(again["missing_summary"]["message"],
            "Bu importta XML'de kaybolan ürün veya varyant bulunmadı.");
  EXPECT_EQ(row("SELECT COUNT(*) FROM product_changes"), "0");
  // A single distinct value equal to the present time shows that the run touched every variant,
  // even though no value changed.
  EXPECT_EQ(rows("SELECT DISTINCT last_seen_at FROM product_variants"), Texts{clock.text()});
  EXPECT_EQ(rows("SELECT product_id, variant_id, image_url, sort_order FROM product_images "
                 "ORDER BY variant_id, sort_order"),
            images);
  EXPECT_EQ(row("SELECT COUNT(*) FROM local_brands"), "1");
}

// Compares old and new values record by record. A differs by less than counts as a change, B loses
// its stock, C changes currency, and D gains a price along with a new stock.
TEST_F(ImportRunTest, PriceAndStockChangesAreRecordedBeforeTheVariantIsOverwritten) {
  const auto first =
      flat_feed("first.xml", {
                                 "<Kod>A</Kod><Ad>A</Ad><Fiyat>200</Fiyat><Stok>3</Stok>",
                                 "<Kod>B</Kod><Ad>B</Ad><Fiyat>100</Fiyat><Stok>5</Stok>",
                                 "<Kod>C</Kod><Ad>C</Ad><Fiyat>100</Fiyat><Stok>5</Stok>",
                                 "<Kod>D</Kod><Ad>D</Ad><Stok>5</Stok>",
                             });
  const std::int64_t source = file_source(first, kFlatMappings);
  import(source);
  later();
  // A goes from 200 to 200.00005, which is too small a difference to be recorded. The blank stock
  // of B counts as 0, because other records of the feed still carry a stock.
  flat_feed("first.xml", {
                             "<Kod>A</Kod><Ad>A</Ad><Fiyat>200,00005</Fiyat><Stok>3</Stok>",
                             "<Kod>B</Kod><Ad>B</Ad><Fiyat>100</Fiyat><Stok> </Stok>",
                             "<Kod>C</Kod><Ad>C</Ad><Fiyat>100</Fiyat><Stok>5</Stok>"
                             "<ParaBirimi>USD</ParaBirimi>",
                             "<Kod>D</Kod><Ad>D</Ad><Fiyat>10</Fiyat><Stok>6</Stok>",
                         });
  const ordered_json result = import(source);
  // The old values can only be right if they are read before the variant is updated. D gets one
  // row for both fields, of type price_stock, and not one row for each.
  EXPECT_EQ(rows("SELECT p.name, c.change_type, c.old_value, c.new_value, c.status, "
                 "c.detected_at = '" +
                 clock.text() +
                 "' FROM product_changes c "
                 "JOIN products p ON p.id = c.product_id ORDER BY c.id"),
            (Texts{
                R"(B|stock|{"currency":"TRY","sale_price":100.0,"stock_quantity":5}|)"
                R"({"currency":"TRY","sale_price":100.0,"stock_quantity":0}|pending|1)",
                R"(D|price_stock|{"currency":"TRY","sale_price":null,"stock_quantity":5}|)"
                R"({"currency":"TRY","sale_price":10.0,"stock_quantity":6}|pending|1)",
            }));
  // The flat feeds map no SKU, so this variant is found by its product: B is the second record and
  // has id 2.
  EXPECT_EQ(row("SELECT stock_quantity FROM product_variants WHERE sku IS NULL AND "
                "product_id = 2"),
            "0");
  // A price in another currency is no change of price: it is held, and the run says so.
  EXPECT_EQ(row("SELECT sale_price, currency FROM product_variants WHERE product_id = 3"),
            "100.0|TRY");
  // B and D are the two changed products. No job is queued because none of these products is
  // listed on a marketplace.
  EXPECT_EQ(result["price_stock_summary"]["message"],
            "2 ürün / 2 varyantta fiyat-stok değişimi bulundu. 0 pazaryeri job'u kuyruğa alındı. "
            "Politika: fiyat ve stok.");
}

// A product is found by its group code, else its external code, else its exact name, and only
// among its own source's products.
TEST_F(ImportRunTest, ProductsAreFoundByOneIdentityWithinTheirSource) {
  const json mappings = json::array({
      {{"source_field_path", "/Urunler/Urun/Grup"}, {"target_field", "group_code"}},
      {{"source_field_path", "/Urunler/Urun/Kod"}, {"target_field", "external_product_code"}},
      {{"source_field_path", "/Urunler/Urun/Ad"}, {"target_field", "name"}},
  });
  // The second record has no code at all, so its name is its identity. The double space inside
  // that name is deliberate.
  const auto feed = flat_feed("identities.xml",
                              {"<Grup>G1</Grup><Kod>K1</Kod><Ad>Bir</Ad>", "<Ad>Üç  Renk</Ad>"});
  // Two sources read the same file, so the same codes and names exist twice, and the second source
  // shows whether a lookup strays outside its own source.
  const std::int64_t source = file_source(feed, mappings);
  const std::int64_t other = file_source(feed, mappings);
  import(source);
  import(other);
  later();
  // G2 is an unknown group, so the first record makes a new product although K1 exists already.
  // The second is found by G1 and gets the new name. The third matches its name exactly, while the
  // fourth differs in case and spacing and so becomes a product of its own.
  flat_feed("identities.xml", {"<Grup>G2</Grup><Kod>K1</Kod><Ad>Bir</Ad>",
                               "<Grup>G1</Grup><Kod>K9</Kod><Ad>Yeni Ad</Ad>", "<Ad>Üç  Renk</Ad>",
                               "<Ad>üç renk</Ad>"});
  EXPECT_EQ(column(import(source)["items"], "outcome"),
            (Texts{"created", "updated", "updated", "created"}));
  // The product found by G1 keeps K1 although its record now says K9. The products of the other
  // source are unchanged, because only the first source was imported again.
  EXPECT_EQ(rows("SELECT xml_source_id, group_code, external_product_code, name FROM products "
                 "ORDER BY id"),
            (Texts{"1|G1|K1|Yeni Ad", "1|NULL|NULL|Üç  Renk", "2|G1|K1|Bir", "2|NULL|NULL|Üç  Renk",
                   "1|G2|K1|Bir", "1|NULL|NULL|üç renk"}));
}

// Rejecting the option Renk excludes NV-100, whose variants use it, and leaves NV-200, whose
// option is Beden. A skipped record must leave no trace in the dictionaries either.
TEST_F(ImportRunTest, ARecordWithARejectedOptionWritesNothing) {
  const std::int64_t source = file_source(feed_fixture("nested_variants.xml"), kNestedMappings);
  // The source id is written as 1 because this is the first source in the test's database. The
  // normalized name is stored along with the displayed one.
  exec(R"(
    INSERT INTO xml_rejected_options (xml_source_id, option_name, normalized_option_name,
                                      created_at, updated_at) VALUES (1, 'Renk', 'renk', 't', 't');)");
  const ordered_json result = import(source);
  EXPECT_EQ(result["items"][0].dump(),
            R"({"status":"skipped","outcome":"skipped","product_name":"Basic Tişört",)"
            R"("external_product_code":"NV-100","external_variant_code":null,)"
            R"("group_code":null,"message":"Reddedilen seçenek nedeniyle ürün aktarılmadı.",)"
            R"("product_id":null})");
  EXPECT_EQ(result["skipped_items"], 1);
  EXPECT_EQ(result["imported_items"], 1);
  EXPECT_EQ(rows("SELECT name FROM products"), Texts{"Kapüşonlu Sweat"});
  // The fixture's one brand and category path belong to the skipped record, so both tables stay
  // empty.
  EXPECT_EQ(row("SELECT COUNT(*) FROM local_brands"), "0");
  EXPECT_EQ(row("SELECT COUNT(*) FROM local_categories"), "0");
  EXPECT_EQ(rows("SELECT status, error_message FROM raw_import_items ORDER BY id"),
            (Texts{"skipped|Reddedilen seçenek nedeniyle ürün aktarılmadı.", "success|NULL"}));
  // A skipped record is not a failure, so the batch still closes as success.
  EXPECT_EQ(row("SELECT status FROM import_batches"), "success");
}

// Checks that one record is written as a unit: an error on its second variant has to take back the
// product, the first variant, the images and the brand.
TEST_F(ImportRunTest, ARecordFailingPartWayLeavesNothingAndTheRunGoesOn) {
  const std::int64_t source = file_source(feed_fixture("nested_variants.xml"), kNestedMappings);
  // The trigger refuses only the second variant of NV-100, so other parts of the record have been
  // written when the error comes. In SQLite, RAISE(ABORT) undoes the failing statement alone, so
  // the earlier writes disappear only if the importer rolls them back.
  exec(R"(
    CREATE TRIGGER refuse_variant BEFORE INSERT ON product_variants
      WHEN NEW.barcode = '8691111111128'
      BEGIN SELECT RAISE(ABORT, 'varyant yazılamadı'); END;)");
  const ordered_json result = import(source);
  EXPECT_EQ(column(result["items"], "status"), (Texts{"failed", "success"}));
  // A failed record has no outcome, since it was neither created, updated nor skipped.
  EXPECT_EQ(result["items"][0]["outcome"], nullptr);
  EXPECT_EQ(result["items"][0]["product_name"], "Basic Tişört");
  EXPECT_EQ(result["first_error_message"], "varyant yazılamadı");
  EXPECT_EQ(rows("SELECT name FROM products"), Texts{"Kapüşonlu Sweat"});
  // The one variant left belongs to NV-200. The first variant of NV-100 was accepted by the
  // trigger and has gone with its product.
  EXPECT_EQ(row("SELECT COUNT(*) FROM product_variants"), "1");
  EXPECT_EQ(row("SELECT COUNT(*) FROM product_images"), "0");
  EXPECT_EQ(row("SELECT COUNT(*) FROM local_brands"), "0") << "the failed record's brand";
  // The raw row is kept for the failed record too, with the error text, so it is not part of what
  // is rolled back.
  EXPECT_EQ(rows("SELECT status, error_message FROM raw_import_items ORDER BY id"),
            (Texts{"failed|varyant yazılamadı", "success|NULL"}));
  // One failed record is enough to mark this batch as failed, even though the other record was
  // imported and stays.
  EXPECT_EQ(rows("SELECT status, total_items, imported_items, failed_items FROM import_batches"),
            Texts{"failed|2|1|1"});
}

// Here the raw row itself is refused, so nothing in the database can tell of the failure. The
// result is then the one place where the record's error can be read.
TEST_F(ImportRunTest, ARecordWhoseRawRowCannotBeStoredLeavesNothing) {
  const std::int64_t source = file_source(feed_fixture("nested_variants.xml"), kNestedMappings);
  exec(R"(
    CREATE TRIGGER refuse_raw BEFORE INSERT ON raw_import_items
      WHEN NEW.external_product_code = 'NV-100'
      BEGIN SELECT RAISE(ABORT, 'ham kayıt yazılamadı'); END;)");
  const ordered_json result = import(source);
  // The message is the only detail left of the record: the name and codes are null, unlike a
  // record that fails after its raw row could be stored.
  EXPECT_EQ(result["items"][0].dump(),
            R"({"status":"failed","outcome":null,"product_name":null,)"
            R"("external_product_code":null,"external_variant_code":null,"group_code":null,)"
            R"("message":"ham kayıt yazılamadı","product_id":null})");
  EXPECT_EQ(result["failed_items"], 1);
  EXPECT_EQ(result["first_error_message"], "ham kayıt yazılamadı")
      << "a failed record is named although no raw row of it was stored";
  EXPECT_EQ(rows("SELECT name FROM products"), Texts{"Kapüşonlu Sweat"});
  EXPECT_EQ(row("SELECT COUNT(*) FROM local_brands"), "0");
}

// A fails while its raw row is stored, and B fails because its name is empty. The two failures
// take different routes through the run, so the test makes sure that the first in feed order is
// reported and not the first with a stored row.
TEST_F(ImportRunTest, TheFirstFailureInFeedOrderIsNamedWhetherOrNotItsRawRowWasStored) {
  const auto feed = flat_feed("failures.xml", {"<Kod>A</Kod><Ad>A</Ad>", "<Kod>B</Kod><Ad></Ad>"});
  const std::int64_t source = file_source(feed, kFlatMappings);
  exec(R"(
    CREATE TRIGGER refuse_raw BEFORE INSERT ON raw_import_items
      WHEN NEW.external_product_code = 'A'
      BEGIN SELECT RAISE(ABORT, 'ham kayıt yazılamadı'); END;)");
  const ordered_json result = import(source);
  EXPECT_EQ(result["failed_items"], 2);
  EXPECT_EQ(result["first_error_message"], "ham kayıt yazılamadı");
}

// Raw rows would grow with every run, so older batches of a source are thinned out to the failed
// records. B has an empty name and fails in each run, which gives those batches something to keep.
TEST_F(ImportRunTest, OlderBatchesKeepOnlyTheRawItemsOfFailedRecords) {
  const auto feed = flat_feed(
      "small.xml", {"<Kod>A</Kod><Ad>A</Ad>", "<Kod>B</Kod><Ad></Ad>", "<Kod>C</Kod><Ad>C</Ad>"});
  const std::int64_t source = file_source(feed, kFlatMappings);
  // The second source is imported once, before the others, so batch 1 is older than the rest. It
  // must keep its three raw rows, because thinning goes by source and not by age across sources.
  const std::int64_t other = file_source(feed, kFlatMappings);
  import(other);
  for (int run = 0; run < 3; ++run) {
    later();
    import(source);
  }
  // The inner query sorts by id so that group_concat joins the rows in feed order. Batches 2 and 3
  // keep only B, batch 4 is the latest of its source and keeps all three, and total_items stays 3
  // even where raw rows were removed.
  EXPECT_EQ(rows("SELECT b.xml_source_id, b.id, b.total_items, "
                 "(SELECT group_concat(external_product_code || ':' || status) FROM "
                 "(SELECT * FROM raw_import_items r WHERE r.import_batch_id = b.id ORDER BY r.id)) "
                 "FROM import_batches b ORDER BY b.id"),
            (Texts{"2|1|3|A:success,B:failed,C:success", "1|2|3|B:failed", "1|3|3|B:failed",
                   "1|4|3|A:success,B:failed,C:success"}));
}

// With four records and room for two, C comes first because it failed, then A as the first created
// record. B and D are left out of the list but still counted.
TEST_F(ImportRunTest, ALongRunCountsEveryRecordAndListsFailuresFirstUpToTheBound) {
  const auto feed = flat_feed("long.xml", {"<Kod>A</Kod><Ad>A</Ad>", "<Kod>B</Kod><Ad>B</Ad>",
                                           "<Kod>C</Kod><Ad></Ad>", "<Kod>D</Kod><Ad>D</Ad>"});
  const std::int64_t source = file_source(feed, kFlatMappings);
  // The internal function is called directly because the bound on listed items, 2 here, is its
  // last argument. It returns the typed result instead of JSON.
  const ImportResult result = import_xml_source_internal(profile(), source, 2);
  EXPECT_EQ(result.total_items, 4);
  EXPECT_EQ(result.created_items, 3);
  EXPECT_EQ(result.failed_items, 1);
  ASSERT_EQ(result.items.size(), 2);
  EXPECT_EQ(result.items[0].external_product_code, "C");
  EXPECT_EQ(result.items[0].message, "Urun adi eslestirmesi bos geldi.");
  EXPECT_EQ(result.items[1].external_product_code, "A");
  EXPECT_EQ(result.items_note,
            "4 kaydın yalnızca 2 tanesi listelendi: önce hatalı, ardından yeni veya güncellenen "
            "kayıtlar. Özet sayılar tüm kayıtları kapsar.");
  EXPECT_EQ(result.first_error_message, "Urun adi eslestirmesi bos geldi.");
  // The bound limits what is listed in the result, not what is stored.
  EXPECT_EQ(row("SELECT COUNT(*) FROM raw_import_items"), "4") << "every record is stored raw";
}

// A feed that breaks part-way never empties the catalog: what was read is kept, the rest of the
// catalog stays as it was, and the batch fails.
TEST_F(ImportRunTest, AFeedBrokenPartWayKeepsTheRestOfTheCatalog) {
  const auto feed = flat_feed("truncated.xml",
                              {"<Kod>T-1</Kod><Ad>Birinci</Ad><Fiyat>10</Fiyat><Stok>4</Stok>",
                               "<Kod>T-2</Kod><Ad>İkinci</Ad><Fiyat>10</Fiyat><Stok>4</Stok>",
                               "<Kod>T-3</Kod><Ad>Üçüncü</Ad><Fiyat>10</Fiyat><Stok>4</Stok>"});
  const std::int64_t source = file_source(feed, kFlatMappings);
  import(source);
  // Without grace days, and with T-3 listed on a marketplace, the missing-product step would act
  // on T-3 at once if it ran. T-3 is the product the broken feed cuts off.
  exec(R"(
    UPDATE xml_sources SET missing_grace_days = 0;
    INSERT INTO product_marketplace_syncs (product_id, marketplace_id, marketplace_code,
                                           created_at, updated_at)
      VALUES (3, 1, 'trendyol', 't', 't');)");
  write_feed("truncated.xml",
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Urunler>\n"
             "  <Urun><Kod>T-1</Kod><Ad>Birinci</Ad><Fiyat>10</Fiyat><Stok>0</Stok></Urun>\n"
             "  <Urun><Kod>T-2</Kod><Ad>İkinci</Ad><Fiyat>10</Fiyat><Stok>0</Stok></Urun>\n"
             "  <Urun><Kod>T-3</Kod><Ad>Üçü\n");
  later();
  const ordered_json result = import(source);
  const std::string broken =
      "XML 6. satırda okunamadı: 'Ad' öğesi kapanmadan belge bitti; okunan 2 kayıt aktarıldı, "
      "eksik ürün kontrolü uygulanmadı.";
  // The record that was cut off is not counted, neither as read nor as failed.
  EXPECT_EQ(result["total_items"], 2);
  EXPECT_EQ(result["first_error_message"], broken);
  EXPECT_EQ(result["missing_summary"]["safety_blocked"], true);
  EXPECT_EQ(result["missing_summary"]["message"], broken);
  EXPECT_EQ(result["price_stock_summary"]["changed_variants"], 2) << "the price policy still runs";
  EXPECT_EQ(rows("SELECT status, total_items, error_message FROM import_batches WHERE id = 2"),
            Texts{"failed|2|" + broken});
  EXPECT_EQ(row("SELECT COUNT(*) FROM raw_import_items WHERE import_batch_id = 2"), "2");
  // T-3 still has stock 4 and no missing_since, so the broken run did not even begin to count it
  // as missing.
  EXPECT_EQ(rows("SELECT p.status, v.stock_quantity, v.missing_since FROM products p "
                 "JOIN product_variants v ON v.product_id = p.id ORDER BY p.id"),
            (Texts{"active|0|NULL", "active|0|NULL", "active|4|NULL"}));
  // T-1 and T-2 did change, but they are not listed on a marketplace. T-3 is listed and was left
  // alone, so there is nothing to send.
  EXPECT_EQ(row("SELECT COUNT(*) FROM jobs"), "0");
}

// Two ways to end without a single record: a product path that matches nothing, and a feed that
// breaks inside its first product.
TEST_F(ImportRunTest, AFeedWithoutRecordsFailsItsBatch) {
  const std::int64_t wrong_path =
      file_source(feed_fixture("flat_turkish.xml"), kFlatMappings, "/Urunler/Yok");
  EXPECT_EQ(error("import_xml_source", {{"sourceId", wrong_path}}),
            "Secilen urun node path ile kayit bulunamadi.");
  const std::int64_t broken =
      file_source(write_feed("broken.xml", "<Urunler>\n<Urun><Ad>Yarım"), kFlatMappings);
  // The message stops at the parse error. The addition about records that were imported belongs to
  // feeds from which at least one record was read.
  EXPECT_EQ(error("import_xml_source", {{"sourceId", broken}}),
            "XML 2. satırda okunamadı: 'Ad' öğesi kapanmadan belge bitti");
  // The batch is opened before the feed is read, so even these runs leave a row, closed as failed
  // with its error and end time.
  EXPECT_EQ(rows("SELECT xml_source_id, status, error_message, finished_at FROM import_batches"),
            (Texts{"1|failed|Secilen urun node path ile kayit bulunamadi.|" + clock.text(),
                   "2|failed|XML 2. satırda okunamadı: 'Ad' öğesi kapanmadan belge bitti|" +
                       clock.text()}));
  EXPECT_EQ(row("SELECT COUNT(*) FROM raw_import_items"), "0");
  // A run that imported nothing must not count as the source's last import.
  EXPECT_EQ(rows("SELECT last_imported_at FROM xml_sources"), (Texts{"NULL", "NULL"}));
}

// These errors are found before a batch is opened, which the last check confirms. The order of the
// steps matters, because the state set up for one error is carried over to the next.
TEST_F(ImportRunTest, RunsStopBeforeTheFeedWithoutMappingsOrAProductNode) {
  // A blank product path leaves it to the run to look for a product node, and this feed offers
  // none.
  const std::int64_t source = file_source(feed_fixture("no_product.xml"), kFlatMappings, " ");
  EXPECT_EQ(error("import_xml_source", {{"sourceId", source}}),
            "XML icinde urun node adayi bulunamadi.");
  exec("DELETE FROM xml_field_mappings");
  EXPECT_EQ(error("import_xml_source", {{"sourceId", source}}),
            "Import icin once alan eslestirmesi yapilmalidir.");
  exec("UPDATE xml_sources SET source_type = 'URL'");
  // The mappings are put back so that the missing-mapping error from the step before cannot hide
  // the error about the source type.
  save_mappings(source, kFlatMappings);
  EXPECT_EQ(error("import_xml_source", {{"sourceId", source}}), "Desteklenmeyen XML kaynak tipi.");
  // An unknown id gives the database layer's own text, not one of the importer's Turkish messages.
  EXPECT_EQ(error("import_xml_source", {{"sourceId", 99}}),
            "no rows returned by a query that expected to return at least one row");
  EXPECT_EQ(row("SELECT COUNT(*) FROM import_batches"), "0");
}

// The second run of a source whose first run brought ten products (K01 to K10, price 100, stock
// 5, each listed on a marketplace, missing products zeroed and made passive without grace): what
// reaches the catalog, and what the missing-product policy may do with the rest.
TEST_F(ImportRunTest, RecordsThatCannotBeReadCannotHurtTheCatalog) {
  auto product = [](int n, const std::string& price = "100", const std::string& stock = "5",
                    const std::string& name_element = "Ad") {
    // A record whose name element is renamed has an empty name and fails, but its code K01 to K11
    // can still be read. The cases depend on this difference.
    return fmt::format("<Kod>K{0:02}</Kod><{1}>Ürün {0}</{1}><Fiyat>{2}</Fiyat><Stok>{3}</Stok>", n,
                       name_element, price, stock);
  };
  // The ten products, the first `unnamed` of them with their name element renamed.
  auto ten = [&](int unnamed) {
    Texts products;
    for (int n = 1; n <= 10; ++n) {
      products.push_back(n <= unnamed ? product(n, "100", "5", "UrunIsmi") : product(n));
    }
    return products;
  };
  // Takes the list by value, so the caller's rows stay as they were, and counts products from 1
  // like their codes.
  auto with = [&](Texts products, int n, const std::string& price, const std::string& stock) {
    products[n - 1] = product(n, price, stock);
    return products;
  };
  // The products with the element `from` renamed to `to`, as a supplier does.
  auto renamed = [](Texts products, const std::string& from, const std::string& to) {
    for (std::string& text : products) {
      // Replaces the opening and the closing tag, to keep the XML well formed. Both tags must be
      // present in every product: if find() fails, replace() throws out_of_range.
      for (const char* end : {"<", "</"}) {
        const std::string tag = end + from + ">";
        text.replace(text.find(tag), tag.size(), end + to + ">");
      }
    }
    return products;
  };
  // The expected text about a mapped field that is missing or empty. The count is of records, so
  // renaming an element in the whole feed gives 10 and emptying two prices gives 2.
  auto missing_warning = [](const std::string& field, const std::string& element, int records) {
    return fmt::format(
        "Eşlenen {} alanı (/Urunler/Urun/{}) {} kayıtta yok veya boş geldi; var olan varyantlar "
        "kayıtlı değerini korudu. Tedarikçi alanın adını değiştirdiyse alan eşleştirmesini "
        "güncelleyin.",
        field, element, records);
  };
  // The starting catalog, which most cases expect to find unchanged: K01 is "K01|active|100.0|5".
  Texts unchanged;
  for (int n = 1; n <= 10; ++n) unchanged.push_back(fmt::format("K{:02}|active|100.0|5", n));
  auto changed = [](Texts rows, int n, const std::string& row) {
    rows[n - 1] = row;
    return rows;
  };
  const std::string none_seen = "Bu importta XML'de kaybolan ürün veya varyant bulunmadı.";
  // An eleventh product with an unreadable price and stock. It has no stored values to fall back
  // on, so it is expected with no price and a stock of 0.
  Texts with_new_product = ten(0);
  with_new_product.push_back(product(11, "fiyat sorunuz", "Stokta var"));
  Texts with_new_row = unchanged;
  with_new_row.push_back("K11|active|NULL|0");

  // In the second case eight of ten records fail, so two products are imported, a drop of 80
  // percent, and the missing-product step is stopped. With one failure it is not stopped, and the
  // failed K01 still counts as present because its code can be read.
  const struct {
    const char* name;
    Texts feed;  // empty: a feed cut off in its third product
    // In the case with numbers out of bounds, two huge stocks and a price of 1e308 fail three
    // records. The stock of -5 is accepted and stored.
    std::uint64_t failed;
    std::optional<std::string> first_error;
    std::string missing_message;
    // True when the run refuses to act on missing products. The message says why, and differs for
    // no record imported, a steep drop, and broken XML.
    bool safety_blocked;
    Texts catalog;  // code|status|sale price|stock
    // Rows recorded for the source. The unreadable stock of K01 and the empty stock of K02 both go
    // from 5 to 0, which makes two; prices that are kept make none.
    int changes;
    // Since the ten products are listed on a marketplace, each changed product has one job. K11 is
    // new and not listed, so it has none.
    int jobs;
    // A price that is present but unreadable gives no warning for the run, while an absent, empty
    // or blank price does.
    Texts warnings;
  } cases[] = {
      {"every record failed", ten(10), 10, "Urun adi eslestirmesi bos geldi.",
       "XML'deki kayıtların hiçbiri kataloğa aktarılamadığı için eksik ürünlerde otomatik işlem "
       "yapılmadı.",
       true, unchanged, 0, 0, {}},
      {"most records failed", ten(8), 8, "Urun adi eslestirmesi bos geldi.",
       "XML ürün sayısı önceki başarılı import'a göre %70+ düştüğü için otomatik pasife alma "
       "durduruldu.",
       true, unchanged, 0, 0, {}},
      {"a failed record names its product", ten(1), 1, "Urun adi eslestirmesi bos geldi.",
       none_seen, false, unchanged, 0, 0, {}},
      {"an unreadable price keeps what is stored; an unreadable or empty stock is 0",
       with(with(ten(0), 1, "fiyat sorunuz", "Stokta var"), 2, "100", ""), 0, std::nullopt,
       none_seen, false,
       changed(changed(unchanged, 1, "K01|active|100.0|0"), 2, "K02|active|100.0|0"), 2, 2, {}},
      {"a new variant takes none and 0", with_new_product, 0, std::nullopt, none_seen, false,
       with_new_row, 0, 0, {}},
      {"a renamed price element keeps every price", renamed(ten(0), "Fiyat", "SatisFiyati"), 0,
       std::nullopt, none_seen, false, unchanged, 0, 0,
       Texts{missing_warning("Fiyat", "Fiyat", 10)}},
      {"an emptied or blank price keeps what is stored",
       with(with(ten(0), 1, "", "5"), 2, "   ", "5"), 0, std::nullopt, none_seen, false,
       unchanged, 0, 0, Texts{missing_warning("Fiyat", "Fiyat", 2)}},
      {"a renamed stock element keeps every stock", renamed(ten(0), "Stok", "Miktar"), 0,
       std::nullopt, none_seen, false, unchanged, 0, 0,
       Texts{missing_warning("Stok", "Stok", 10)}},
      {"numbers beyond the bounds of manual entry",
       with(with(with(with(ten(0), 1, "100", "5000000000000000000"), 2, "100",
                      "9223372036854775807"),
                 3, "1e308", "5"),
            4, "100", "-5"),
       3, "Stok en fazla 1.000.000.000 olabilir.", none_seen, false,
       changed(unchanged, 4, "K04|active|100.0|-5"), 1, 1, {}},
      {"broken XML",
       {},
       0,
       "XML 4. satırda okunamadı: 'Ad' öğesi kapanmadan belge bitti; okunan 2 kayıt aktarıldı, "
       "eksik ürün kontrolü uygulanmadı.",
       "XML 4. satırda okunamadı: 'Ad' öğesi kapanmadan belge bitti; okunan 2 kayıt aktarıldı, "
       "eksik ürün kontrolü uygulanmadı.",
       true,
       unchanged,
       0,
       0,
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case works on a file and a source of its own, so the catalog left by one case does not
    // feed into the next.
    const std::string file = fmt::format("source-{}.xml", sources_ + 1);
    const std::int64_t source = file_source(flat_feed(file, ten(0)), kFlatMappings);
    import(source);
    // Grace is switched off and the products are listed on a marketplace, so that any product
    // wrongly taken as missing would show up at once as passive, at stock 0 and with a job.
    exec(fmt::format(R"(
      UPDATE xml_sources SET missing_grace_days = 0 WHERE id = {0};
      INSERT INTO product_marketplace_syncs (product_id, marketplace_id, marketplace_code,
                                             created_at, updated_at)
        SELECT id, 1, 'trendyol', 't', 't' FROM products WHERE xml_source_id = {0};)",
                     source));
    if (c.feed.empty()) {
      write_feed(file, "<Urunler>\n  <Urun>" + product(1) + "</Urun>\n  <Urun>" + product(2) +
                           "</Urun>\n  <Urun><Kod>K03</Kod><Ad>Yar");
    } else {
      flat_feed(file, c.feed);
    }
    later();

    const ordered_json result = import(source);
    EXPECT_EQ(result["failed_items"], c.failed);
    // A default ordered_json is null, which is what a run without errors returns here.
    EXPECT_EQ(result["first_error_message"],
              c.first_error ? ordered_json(*c.first_error) : ordered_json());
    EXPECT_EQ(result["missing_summary"]["message"], c.missing_message);
    EXPECT_EQ(result["missing_summary"]["safety_blocked"], c.safety_blocked);
    EXPECT_EQ(result["warnings"], ordered_json(c.warnings));
    // The cases share one database, so the query is limited to the source of this case; the counts
    // below are limited in the same way.
    EXPECT_EQ(rows(fmt::format("SELECT p.external_product_code, p.status, v.sale_price, "
                               "v.stock_quantity FROM products p JOIN product_variants v ON "
                               "v.product_id = p.id WHERE p.xml_source_id = {} ORDER BY p.id",
                               source)),
              c.catalog);
    EXPECT_EQ(row(fmt::format("SELECT COUNT(*) FROM product_changes c JOIN products p ON p.id = "
                              "c.product_id WHERE p.xml_source_id = {}",
                              source)),
              std::to_string(c.changes));
    EXPECT_EQ(jobs_of_source(source), std::to_string(c.jobs));
  }
}

// Mappings of feeds with one row per variant: rows of a product share its group code.
const json kRowMappings = json::array({
    {{"source_field_path", "/Urunler/Urun/Grup"}, {"target_field", "group_code"}},
    {{"source_field_path", "/Urunler/Urun/Sku"}, {"target_field", "sku"}},
    {{"source_field_path", "/Urunler/Urun/Barkod"}, {"target_field", "barcode"}},
    {{"source_field_path", "/Urunler/Urun/Ad"}, {"target_field", "name"}},
    {{"source_field_path", "/Urunler/Urun/Fiyat"}, {"target_field", "sale_price"}},
    {{"source_field_path", "/Urunler/Urun/Stok"}, {"target_field", "stock_quantity"}},
    {{"source_field_path", "/Urunler/Urun/Beden"}, {"target_field", "option_2_value"}},
});

// Flat feeds with a product code, a name and a category path.
const json kCategoryMappings = json::array({
    {{"source_field_path", "/Urunler/Urun/Kod"}, {"target_field", "external_product_code"}},
    {{"source_field_path", "/Urunler/Urun/Ad"}, {"target_field", "name"}},
    {{"source_field_path", "/Urunler/Urun/Kategori"}, {"target_field", "category_path"}},
});

// The first supplier's feed filled the category tree; the second's paths share those last levels
// under other upper levels, write the same paths with other separators, or name the last level
// alone. Taken as the catalog check proposes them, and linked by the import without any decision,
// every product lands in the category its own feed names: the check and the import agree.
TEST_F(ImportRunTest, EachSuppliersProductsKeepTheCategoriesTheirFeedNames) {
  // Builds a flat feed from pairs of product code and category path.
  auto feed_of = [&](const std::string& name,
                     const std::vector<std::pair<std::string, std::string>>& products) {
    Texts records;
    for (const auto& [code, category] : products) {
      records.push_back("<Kod>" + code + "</Kod><Ad>Ürün " + code + "</Ad><Kategori>" + category +
                        "</Kategori>");
    }
    return flat_feed(name, records);
  };
  // The decisions the catalog step stores when every proposal is taken as it stands.
  auto take_every_proposal = [&](std::int64_t source) {
    // The analysis proposes for each category either an existing one to link to or a new one to
    // create.
    const ordered_json preparation =
        ok("analyze_xml_catalog_matches", request({{"xml_source_id", source}}));
    json categories = json::array();
    for (const auto& item : preparation["categories"]) {
      // Without a match there is nothing to link to, so the decision becomes a new category
      // whatever the proposal says. The target id is then sent as null.
      const bool create_new = item["will_create_new"].get<bool>() || item["matched_id"].is_null();
      categories.push_back({{"source_value", item["source_value"]},
                            {"target_id", create_new ? json() : json(item["matched_id"])},
                            {"create_new", create_new},
                            {"score", item["score"]},
                            {"product_count", item["product_count"]}});
    }
    // Empty lists are sent for brands and options, because these feeds map neither.
    ok("save_xml_catalog_mappings", request({{"xml_source_id", source},
                                             {"categories", categories},
                                             {"brands", json::array()},
                                             {"options", json::array()}}));
  };
  // Each product of the source as "code|category path|its local category's path".
  auto categories_of = [&](std::int64_t source) {
    // The left join keeps a product without a linked category in the result, with NULL in the last
    // column, instead of dropping it from the comparison.
    return rows(
        fmt::format("SELECT p.external_product_code, p.category_path, c.full_path FROM products p "
                    "LEFT JOIN local_categories c ON c.id = p.local_category_id "
                    "WHERE p.xml_source_id = {} ORDER BY p.external_product_code",
                    source));
  };

  // B1 and B3 end in the same level under different upper ones. A link made by the last level
  // alone would put them together.
  const std::int64_t first =
      file_source(feed_of("birinci.xml", {{"B1", "Giyim > Erkek > Gömlek"},
                                          {"B2", "Ayakkabı > Çocuk > Bot"},
                                          {"B3", "Ayakkabı > Erkek > Gömlek"}}),
                  kCategoryMappings);
  take_every_proposal(first);
  import(first);
  const Texts first_categories = {"B1|Giyim > Erkek > Gömlek|Giyim > Erkek > Gömlek",
                                  "B2|Ayakkabı > Çocuk > Bot|Ayakkabı > Çocuk > Bot",
                                  "B3|Ayakkabı > Erkek > Gömlek|Ayakkabı > Erkek > Gömlek"};
  EXPECT_EQ(categories_of(first), first_categories);

  ok("create_supplier", request({{"name", "İkinci Tedarikçi"}}));
  // I1 and I2 share a last level with the first feed under other upper levels. I3, I4 and I6 write
  // existing paths with other separators. I5 gives the last level alone and has to become a
  // category of its own.
  const auto second_feed = feed_of("ikinci.xml", {{"I1", "Giyim > Kadın > Gömlek"},
                                                  {"I2", "Kozmetik > Çocuk > Bot"},
                                                  {"I3", "Giyim | Erkek | Gömlek"},
                                                  {"I4", "Ayakkabı » Erkek » Gömlek"},
                                                  {"I5", "Gömlek"},
                                                  {"I6", "Giyim/Erkek/Gömlek"}});
  const Texts second_categories = {"I1|Giyim > Kadın > Gömlek|Giyim > Kadın > Gömlek",
                                   "I2|Kozmetik > Çocuk > Bot|Kozmetik > Çocuk > Bot",
                                   "I3|Giyim > Erkek > Gömlek|Giyim > Erkek > Gömlek",
                                   "I4|Ayakkabı > Erkek > Gömlek|Ayakkabı > Erkek > Gömlek",
                                   "I5|Gömlek|Gömlek",
                                   "I6|Giyim > Erkek > Gömlek|Giyim > Erkek > Gömlek"};
  const std::int64_t checked = file_source(second_feed, kCategoryMappings);
  // The source is moved to the supplier created above, so that the second feed belongs to another
  // supplier than the first.
  exec(fmt::format("UPDATE xml_sources SET supplier_id = 2 WHERE id = {}", checked));
  take_every_proposal(checked);
  import(checked);
  EXPECT_EQ(categories_of(checked), second_categories);

  // A further source on the same file, imported without any saved decision, so its links come from
  // the import alone. The same expected list serves for both, which is how the two ways are shown
  // to agree.
  const std::int64_t unchecked = file_source(second_feed, kCategoryMappings);
  exec(fmt::format("UPDATE xml_sources SET supplier_id = 2 WHERE id = {}", unchecked));
  import(unchecked);
  EXPECT_EQ(categories_of(unchecked), second_categories)
      << "the import links as the check proposes";
  // Read again at the end to show that the later suppliers' imports did not move the first
  // supplier's products.
  EXPECT_EQ(categories_of(first), first_categories);
}

// A feed of one row per variant names each product on several rows: the run counts the rows as
// records and the products once each, and every item says which product its row went to.
TEST_F(ImportRunTest, RowsOfOneProductCountAsOneProduct) {
  // Turns a short form into rows: "G1:SML" gives G1-S, G1-M and G1-L in group G1. The colon is
  // required, since without it the second substr() starts past the end of the text and throws.
  auto rows_of = [](const Texts& sizes_by_group) {
    Texts rows;
    for (const std::string& group_sizes : sizes_by_group) {
      const std::string group = group_sizes.substr(0, group_sizes.find(':'));
      for (const char size : group_sizes.substr(group.size() + 1)) {
        rows.push_back("<Grup>" + group + "</Grup><Sku>" + group + "-" + size + "</Sku><Ad>" +
                       group + "</Ad><Fiyat>10</Fiyat><Stok>1</Stok><Beden>" + size + "</Beden>");
      }
    }
    return rows;
  };
  const std::int64_t source =
      file_source(flat_feed("rows.xml", rows_of({"G1:SML", "G2:SM"})), kRowMappings);
  const ordered_json first = import(source);
  // Three rows of G1 and two of G2 make five records, but two products.
  EXPECT_EQ(first["total_items"], 5);
  EXPECT_EQ(first["created_items"], 5);
  EXPECT_EQ(first["created_products"], 2);
  EXPECT_EQ(first["updated_products"], 0);
  EXPECT_EQ(column(first["items"], "product_id"), (Texts{"1", "1", "1", "2", "2"}));

  later();
  flat_feed("rows.xml", rows_of({"G1:SML", "G2:SML"}));
  const ordered_json second = import(source);
  // The new row is size L of G2. It counts as one created record, while G2 itself counts as
  // updated, because the product was there before.
  EXPECT_EQ(second["total_items"], 6);
  EXPECT_EQ(second["created_items"], 1) << "the new size";
  EXPECT_EQ(second["created_products"], 0);
  EXPECT_EQ(second["updated_products"], 2) << "a product that gains a size was held before";
  EXPECT_EQ(column(second["items"], "product_id"), (Texts{"1", "1", "1", "2", "2", "2"}));
}

// A run takes away (makes passive, zeroes, queues stock 0 for) only what really left the feed:
// each case imports its first feed, lists every product on a marketplace, then imports its
// second feed with no grace days.
TEST_F(ImportRunTest, ARunTakesAwayOnlyWhatLeftTheFeed) {
  // Products G01 … G{count}, each a row per size 38, 40 and 42.
  auto sized = [](int count) {
    // One product is three rows, so sized(10) has 30 rows and sized(2) has 6.
    Texts rows;
    for (int n = 1; n <= count; ++n) {
      for (const char* size : {"38", "40", "42"}) {
        rows.push_back(
            fmt::format("<Grup>G{0:02}</Grup><Sku>G{0:02}-{1}</Sku><Barkod>869{0:02}{1}</Barkod>"
                        "<Ad>Ürün {0}</Ad><Fiyat>100</Fiyat><Stok>12</Stok><Beden>{1}</Beden>",
                        n, size));
      }
    }
    return rows;
  };
  // Products G01 … G{count} of one variant each, known only by the placeholder barcode "0";
  // the product G{unnamed} has its name element renamed, so that its record fails.
  auto placeholder = [](int count, int unnamed = 0) {
    // The default of 0 for unnamed matches no product, because the numbering starts at 1.
    Texts rows;
    for (int n = 1; n <= count; ++n) {
      const char* name = n == unnamed ? "UrunIsmi" : "Ad";
      rows.push_back(
          fmt::format("<Grup>G{0:02}</Grup><Barkod>0</Barkod><{1}>Ürün {0}</{1}>"
                      "<Fiyat>100</Fiyat><Stok>12</Stok>",
                      n, name));
    }
    return rows;
  };
  // Products G01 … G{count} of one variant each; the first `with_size` of them carry a size
  // ("Beden").
  auto some_sized = [](int count, int with_size) {
    // Products beyond with_size have no size element, so rejecting that option skips the first
    // ones and leaves the others to be imported.
    Texts rows;
    for (int n = 1; n <= count; ++n) {
      rows.push_back(
          fmt::format("<Grup>G{0:02}</Grup><Sku>S{0:02}</Sku><Ad>Ürün {0}</Ad>"
                      "<Fiyat>100</Fiyat><Stok>12</Stok>{1}",
                      n, n <= with_size ? "<Beden>40</Beden>" : ""));
    }
    return rows;
  };
  const std::string none_seen = "Bu importta XML'de kaybolan ürün veya varyant bulunmadı.";
  Texts without_42 = sized(1);
  // The last row of the single product is its size 42.
  without_42.pop_back();

  // The first case reads 6 records where 10 products were held. Set against each other those
  // numbers are a drop of 40 percent, under the limit; like has to be compared with like, and two
  // products out of ten is a drop of 80 percent, so the step is stopped.
  const struct {
    const char* name;
    Texts first;
    Texts second;
    // Used to reject an option after the products exist. MAX(id) picks the source of the current
    // case, as the newest one.
    const char* after_first;  // SQL run between the two imports, or null
    std::uint64_t read;       // records read by the second run
    std::string missing_message;
    bool safety_blocked;
    // In the last case G05 fails but is kept by its group code, so G06 to G10 are the five missing
    // products. The barcode 0 is shared by all ten, and if it were taken as an identity, the rows
    // still in the feed would protect the missing ones.
    Texts catalog;  // product status|variant status|stock|variants
    // One job for each product that lost something: 1 when a single size is gone and 5 when five
    // products are.
    int jobs;
  } cases[] = {
      {"a feed of rows per variant shrinking from ten products to two", sized(10), sized(2),
       nullptr, 6,
       "XML ürün sayısı önceki başarılı import'a göre %70+ düştüğü için otomatik pasife alma "
       "durduruldu.",
       true, Texts{"active|active|12|30"}, 0},
      {"records skipped for a rejected option keep their products", some_sized(10, 3),
       some_sized(10, 3),
       "INSERT INTO xml_rejected_options (xml_source_id, option_name, normalized_option_name, "
       "created_at, updated_at) SELECT MAX(id), 'Beden', 'beden', 't', 't' FROM xml_sources",
       10, none_seen, false, Texts{"active|active|12|10"}, 0},
      {"a published product drops one of its three sizes", sized(1), without_42, nullptr, 2,
       "0 ürün / 1 varyant XML'de görülmedi. 0 ürün pasife alındı, 1 varyantın stoğu "
       "sıfırlandı, 1 pazaryeri stok güncelleme job'u kuyruğa alındı.",
       false, Texts{"active|active|12|2", "active|passive|0|1"}, 1},
      {"a placeholder barcode protects no product", placeholder(10), placeholder(5, 5), nullptr, 5,
       "5 ürün / 5 varyant XML'de görülmedi. 5 ürün pasife alındı, 5 varyantın stoğu "
       "sıfırlandı, 5 pazaryeri stok güncelleme job'u kuyruğa alındı.",
       false, Texts{"active|active|12|5", "passive|passive|0|5"}, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = fmt::format("source-{}.xml", sources_ + 1);
    const std::int64_t source = file_source(flat_feed(file, c.first), kRowMappings);
    import(source);
    exec(fmt::format(R"(
      UPDATE xml_sources SET missing_grace_days = 0 WHERE id = {0};
      INSERT INTO product_marketplace_syncs (product_id, marketplace_id, marketplace_code,
                                             created_at, updated_at)
        SELECT id, 1, 'trendyol', 't', 't' FROM products WHERE xml_source_id = {0};)",
                     source));
    // This has to come after the first import. If the option were rejected earlier, the products
    // that carry it would not get into the catalog, and there would be nothing to protect.
    if (c.after_first != nullptr) exec(c.after_first);
    flat_feed(file, c.second);
    later();

    const ordered_json result = import(source);
    const ordered_json& missing = result["missing_summary"];
    EXPECT_EQ(missing["message"], c.missing_message);
    EXPECT_EQ(missing["safety_blocked"], c.safety_blocked);
    EXPECT_EQ(missing["xml_product_count"], c.read) << "the records read";
    // Grouping turns the catalog into a few lines: "active|passive|0|1" means one passive variant
    // at stock 0 under a product that is still active.
    EXPECT_EQ(rows(fmt::format("SELECT p.status, v.status, v.stock_quantity, COUNT(*) "
                               "FROM products p JOIN product_variants v ON v.product_id = p.id "
                               "WHERE p.xml_source_id = {} GROUP BY 1, 2, 3 ORDER BY 1, 2, 3",
                               source)),
              c.catalog);
    EXPECT_EQ(jobs_of_source(source), std::to_string(c.jobs));
  }
}

// A feed that lists one variant twice with two prices: the first listing decides, once per run,
// so an unchanged feed records no change on its next run.
TEST_F(ImportRunTest, AVariantListedTwiceIsDecidedOnceARun) {
  const auto feed = flat_feed("twice.xml", {"<Kod>A</Kod><Ad>A</Ad><Fiyat>100</Fiyat><Stok>5</Stok>",
                                            "<Kod>A</Kod><Ad>A</Ad><Fiyat>120</Fiyat><Stok>7</Stok>"});
  const std::int64_t source = file_source(feed, kFlatMappings);
  // The first run creates the variant and the second finds it stored, and both have to give the
  // same outcome for the second listing.
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    const ordered_json result = import(source);
    // The second record belongs to the product the first one made, so it counts as updated even in
    // the first run. Its own price of 120 and stock of 7 are ignored.
    EXPECT_EQ(result["items"][1]["message"],
              "Ürün güncellendi. Bu varyant XML'de daha önceki bir kayıtta da var; ilk kaydın "
              "değerleri kullanıldı.");
    EXPECT_EQ(rows("SELECT sale_price, stock_quantity FROM product_variants"), Texts{"100.0|5"});
    // If the later listing were applied as well, the stored price would swing between 100 and 120,
    // and the change would be recorded in each run.
    EXPECT_EQ(row("SELECT COUNT(*) FROM product_changes"), "0");
    later();
  }
}

// A published product whose feed drops one of its sizes goes on selling the others: the
// marketplace is sent stock 0 for that size alone, once.
TEST_F(ImportRunTest, APublishedProductKeepsSellingTheSizesStillInTheFeed) {
  // The sizes are stored in the order listed, so sizes 38, 40 and 42 become variants 1, 2 and 3,
  // the ids used in the checks below.
  auto sizes = [](std::initializer_list<const char*> listed) {
    Texts rows;
    for (const char* size : listed) {
      rows.push_back(fmt::format("<Grup>G1</Grup><Sku>G1-{0}</Sku><Barkod>8691{0}</Barkod>"
                                 "<Ad>Ürün</Ad><Fiyat>100</Fiyat><Stok>12</Stok>"
                                 "<Beden>{0}</Beden>",
                                 size));
    }
    return rows;
  };
  const auto feed = flat_feed("sizes.xml", sizes({"38", "40", "42"}));
  const std::int64_t source = file_source(feed, kRowMappings);
  import(source);
  // Gives the job an account to send through, with the fake marketplace at the other end.
  live_account(kalvento::testing::kGenericShop);
  exec(R"(
    UPDATE xml_sources SET missing_grace_days = 0;
    INSERT INTO product_marketplace_syncs (product_id, marketplace_id, marketplace_code,
                                           created_at, updated_at)
      VALUES (1, 3, 'opencart', 't', 't');)");
  flat_feed("sizes.xml", sizes({"38", "40"}));
  later();
  EXPECT_EQ(import(source)["missing_summary"]["marketplace_jobs_queued"], 1);
  // The payload names variant 3, which is size 42. force_stock_zero with a list of variants keeps
  // the send away from the sizes still on sale.
  EXPECT_EQ(row("SELECT payload FROM jobs"),
            R"({"force_stock_zero":true,"marketplace_id":3,"product_id":1,"variant_ids":[3]})");

  // Runs the queued job. An empty result would mean there was nothing to run, so it is asserted
  // before it is dereferenced.
  const auto run = step();
  ASSERT_TRUE(run.has_value());
  EXPECT_EQ(run->job.status, "success") << run->message;
  // Requests to other paths are left out, so the count below is of price and stock sends alone.
  std::vector<json> sent;
  for (const auto& request : fake.requests()) {
    if (request.path == "/products/price-stock") sent.push_back(json::parse(request.body));
  }
  ASSERT_EQ(sent.size(), 1u);
  // The price is sent unchanged beside the zero stock. Sizes 38 and 40 do not appear, so their
  // stock in the shop is not touched.
  EXPECT_EQ(sent[0]["variants"], json::array({{{"variant_id", 3},
                                               {"sku", "G1-42"},
                                               {"barcode", "869142"},
                                               {"sale_price", 100.0},
                                               {"currency", "TRY"},
                                               {"stock_quantity", 0}}}));
  // The size that left is passive and at 0, but its row stays, so it can be recognised if it
  // returns.
  EXPECT_EQ(rows("SELECT option_2_value, status, stock_quantity FROM product_variants ORDER BY id"),
            (Texts{"38|active|12", "40|active|12", "42|passive|0"}));
  // The listing now holds the two sizes still on sale; the size that left is at 0.
  EXPECT_EQ(row("SELECT marketplace_sale_price, marketplace_stock_quantity, "
                "marketplace_listing_status FROM product_marketplace_syncs"),
            "100.0|24|on_sale");

  // The same feed again: the size that left is zeroed already, and nothing is sent again.
  later();
  const ordered_json again = import(source);
  EXPECT_EQ(again["missing_summary"]["stock_zero_variants"], 0);
  EXPECT_EQ(again["missing_summary"]["marketplace_jobs_queued"], 0);
  // The one job is the one that was already run, so the repeated feed queued nothing.
  EXPECT_EQ(row("SELECT COUNT(*) FROM jobs WHERE job_type = 'sync_price_stock'"), "1");
}

// A feed in windows-1254 that does not say so: its Turkish letters cannot be read. The run says
// so, and what the catalog already holds is not overwritten with the damaged text.
TEST_F(ImportRunTest, AFeedInAnUndeclaredEncodingKeepsStoredTextAndSaysSo) {
  // The shared mappings are constant, so the brand is added to a copy.
  json mappings = kFlatMappings;
  mappings.push_back({{"source_field_path", "/Urunler/Urun/Marka"}, {"target_field", "brand"}});
  // The first feed is readable, so a correct name and brand are stored before the damaged ones
  // arrive.
  const auto feed =
      flat_feed("encoding.xml", {"<Kod>A</Kod><Ad>Işıklı Çanta</Ad><Marka>Koşu</Marka>"
                                 "<Fiyat>100</Fiyat><Stok>5</Stok>"});
  const std::int64_t source = file_source(feed, mappings);
  import(source);
  later();
  // The bytes are windows-1254 letters in a feed without an XML declaration. The literal is split
  // after \xC7 because a hex escape takes in every hex digit that follows, and the next letter is
  // an a.
  write_feed("encoding.xml",
             "<Urunler><Urun><Kod>A</Kod><Ad>I\xFE\xFDkl\xFD \xC7"
             "anta</Ad><Marka>Ko\xFEu</Marka>"
             "<Fiyat>100</Fiyat><Stok>5</Stok></Urun><Urun><Kod>B</Kod><Ad>Yeni \xDC"
             "r\xFC"
             "n</Ad><Fiyat>50</Fiyat><Stok>1</Stok></Urun></Urunler>");
  const ordered_json result = import(source);
  // The three fields are the name and brand of A and the name of B.
  const std::string warning =
      "XML'de 3 alanda okunamayan karakter (�) var: besleme UTF-8 değil, büyük olasılıkla "
      "windows-1254 (Türkçe) kodlamasında ve bunu bildirmiyor. Tedarikçiden XML'in ilk satırına "
      "<?xml version=\"1.0\" encoding=\"windows-1254\"?> yazmasını ya da beslemeyi UTF-8 olarak "
      "vermesini isteyin. Kayıtlı ürünlerin metinleri bu alanlarla değiştirilmedi.";
  EXPECT_EQ(result["warnings"], ordered_json::array({warning}));
  // The batch succeeds, and the warning is put in its error_message column, from which the source
  // list below can show it.
  EXPECT_EQ(rows("SELECT status, error_message FROM import_batches ORDER BY id DESC LIMIT 1"),
            Texts{"success|" + warning});
  // A keeps its stored texts and brand link. B is new and has nothing to fall back on, so its name
  // is stored with the replacement characters.
  EXPECT_EQ(rows("SELECT external_product_code, name, brand, local_brand_id FROM products "
                 "ORDER BY id"),
            (Texts{"A|Işıklı Çanta|Koşu|1", "B|Yeni �r�n|NULL|NULL"}));
  // The damaged spelling of the brand must not enter the dictionary as a second brand.
  EXPECT_EQ(rows("SELECT name FROM local_brands"), Texts{"Koşu"});
  EXPECT_EQ(ok("list_xml_sources", json::object())[0]["last_import_message"], warning);
}

// A change and the job that sends it are written together: a failure between the two leaves
// neither, so the next run detects the change again and queues it.
TEST_F(ImportRunTest, AChangeAndItsJobCommitTogether) {
  const auto feed = flat_feed("published.xml", {"<Kod>A</Kod><Ad>A</Ad><Fiyat>349,90</Fiyat>",
                                                "<Kod>B</Kod><Ad>B</Ad><Fiyat>100</Fiyat>"});
  const std::int64_t source = file_source(feed, kFlatMappings);
  import(source);
  // Both products are listed on a marketplace, so each change of price needs a job, and the
  // trigger refuses every insert into that table. The error therefore comes at the last step,
  // after the change has been detected.
  exec(R"(
    INSERT INTO product_marketplace_syncs (product_id, marketplace_id, marketplace_code,
                                           created_at, updated_at)
      VALUES (1, 1, 'trendyol', 't', 't'), (2, 1, 'trendyol', 't', 't');
    CREATE TRIGGER jobs_unwritable BEFORE INSERT ON jobs
      BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END;)");
  flat_feed("published.xml", {"<Kod>A</Kod><Ad>A</Ad><Fiyat>379,90</Fiyat>",
                              "<Kod>B</Kod><Ad>B</Ad><Fiyat>110</Fiyat>"});
  later();
  EXPECT_EQ(error("import_xml_source", {{"sourceId", source}}), "disk I/O error");
  // No change row is left, so none can wait for a job that was not written.
  EXPECT_EQ(row("SELECT COUNT(*) FROM product_changes"), "0");
  // The old prices have to be back as well. If the new ones had stayed, the next run would find
  // the feed equal to the catalog and the shop would not get the change.
  EXPECT_EQ(rows("SELECT sale_price FROM product_variants ORDER BY id"), (Texts{"349.9", "100.0"}));

  // The file still holds the raised prices, so the next run has the same two changes to detect.
  exec("DROP TRIGGER jobs_unwritable");
  later();
  const ordered_json result = import(source);
  EXPECT_EQ(result["price_stock_summary"]["message"],
            "2 ürün / 2 varyantta fiyat-stok değişimi bulundu. 2 pazaryeri job'u kuyruğa alındı. "
            "Politika: fiyat ve stok.");
  // The join shows that the job a change refers to exists, not merely that an id was noted down.
  EXPECT_EQ(rows("SELECT c.product_id, c.status, j.id IS NOT NULL FROM product_changes c "
                 "LEFT JOIN jobs j ON j.id = c.queued_job_id ORDER BY c.id"),
            (Texts{"1|queued|1", "2|queued|1"}));
}

// Pending changes of a published product that no job will send (left by a program that wrote
// changes and jobs apart and stopped between them) are queued by the next run of their source,
// though it detects no change; a product with a job on its way is left to that job.
TEST_F(ImportRunTest, TheNextRunQueuesPendingChangesThatNoJobWillSend) {
  const auto feed = flat_feed("published.xml", {"<Kod>A</Kod><Ad>A</Ad><Fiyat>379,90</Fiyat>",
                                                "<Kod>B</Kod><Ad>B</Ad><Fiyat>100</Fiyat>",
                                                "<Kod>C</Kod><Ad>C</Ad><Fiyat>100</Fiyat>"});
  const std::int64_t source = file_source(feed, kFlatMappings);
  import(source);
  // The products cover three situations. A is listed and has no job, so its change is stranded; B
  // is listed and has a pending job; C is not listed, so there is nowhere to send its change. The
  // old date places these changes before the present run.
  exec(R"(
    INSERT INTO product_marketplace_syncs (product_id, marketplace_id, marketplace_code,
                                           created_at, updated_at)
      VALUES (1, 1, 'trendyol', 't', 't'), (2, 1, 'trendyol', 't', 't');
    INSERT INTO product_changes (product_id, variant_id, change_type, old_value, new_value,
                                 detected_at, status)
      VALUES (1, 1, 'price', '{}', '{}', '2000-01-01T00:00:00+00:00', 'pending'),
             (2, 2, 'price', '{}', '{}', '2000-01-01T00:00:00+00:00', 'pending'),
             (3, 3, 'price', '{}', '{}', '2000-01-01T00:00:00+00:00', 'pending');
    INSERT INTO jobs (job_type, status, priority, payload, related_entity_type,
                      related_entity_id, created_at, updated_at)
      VALUES ('sync_price_stock', 'pending', 70, '{}', 'product', 2, 't', 't');)");
  later();
  const ordered_json result = import(source);
  // No change is detected because the feed is the same, yet one job is queued: the one for A.
  EXPECT_EQ(result["price_stock_summary"]["message"],
            "0 ürün / 0 varyantta fiyat-stok değişimi bulundu. 1 pazaryeri job'u kuyruğa alındı. "
            "Politika: fiyat ve stok.");
  // The new job has id 2 because the job inserted for B took id 1. B and C stay pending without a
  // job id.
  EXPECT_EQ(rows("SELECT product_id, status, queued_job_id FROM product_changes ORDER BY id"),
            (Texts{"1|queued|2", "2|pending|NULL", "3|pending|NULL"}));
  // An ordinary send of price and stock, with a scope and without variant ids, unlike the payload
  // that forces stock to zero for chosen variants.
  EXPECT_EQ(
      row("SELECT payload FROM jobs WHERE id = 2"),
      R"({"force_stock_zero":false,"marketplace_id":1,"product_id":1,"scope":"price_stock"})");
}

// An unreadable price and an unreadable stock are handled differently. The stored price is kept,
// since a wrong price does harm, while the stock goes to 0, so that nothing is sold that may not
// exist.
TEST_F(ImportRunTest, AnExistingVariantKeepsAnUnreadablePriceWithAWarning) {
  const auto feed = flat_feed("unreadable.xml", {"<Kod>A</Kod><Ad>A</Ad><Fiyat>250</Fiyat>"
                                                 "<Stok>7</Stok>"});
  const std::int64_t source = file_source(feed, kFlatMappings);
  import(source);
  later();
  // Both records have the same unreadable texts. A has stored values of 250 and 7, and B is new.
  flat_feed("unreadable.xml",
            {"<Kod>A</Kod><Ad>A</Ad><Fiyat>fiyat sorunuz</Fiyat><Stok>Stokta var</Stok>",
             "<Kod>B</Kod><Ad>B</Ad><Fiyat>fiyat sorunuz</Fiyat><Stok>Stokta var</Stok>"});
  const ordered_json result = import(source);
  EXPECT_EQ(result["items"][0]["status"], "success");
  EXPECT_EQ(result["items"][0]["message"],
            "Ürün güncellendi. Fiyat okunamadı: 'fiyat sorunuz'; kayıtlı değer korundu. Stok "
            "okunamadı: 'Stokta var'; stok 0 yazıldı.");
  EXPECT_EQ(result["items"][1]["message"],
            "Yeni ürün aktarıldı. Fiyat okunamadı: 'fiyat sorunuz'; fiyat boş bırakıldı. Stok "
            "okunamadı: 'Stokta var'; stok 0 yazıldı.");
  // A keeps 250 but its stock goes from 7 to 0. B has no earlier price, so its price stays NULL
  // instead of becoming 0.
  EXPECT_EQ(rows("SELECT sale_price, calculated_price, stock_quantity FROM product_variants "
                 "ORDER BY id"),
            (Texts{"250.0|NULL|0", "NULL|NULL|0"}));
}

// A supplier who renames the elements of the codes leaves each variant its stored SKU and
// barcode; the run names the mapped fields it missed.
TEST_F(ImportRunTest, RenamedCodeElementsKeepTheStoredCodes) {
  // Takes the names of the code elements as parameters, so the second feed differs from the first
  // in those names and in nothing else.
  const auto sizes = [](const char* sku, const char* barcode) {
    Texts rows;
    for (const char* size : {"38", "40"}) {
      rows.push_back(fmt::format("<Grup>G1</Grup><{0}>G1-{2}</{0}><{1}>869{2}</{1}><Ad>Ürün</Ad>"
                                 "<Fiyat>100</Fiyat><Stok>12</Stok><Beden>{2}</Beden>",
                                 sku, barcode, size));
    }
    return rows;
  };
  const std::int64_t source = file_source(flat_feed("codes.xml", sizes("Sku", "Barkod")),
                                          kRowMappings);
  import(source);
  later();
  flat_feed("codes.xml", sizes("StokKodu", "EAN"));
  const ordered_json result = import(source);
  // There are still two variants, so both records found theirs without SKU or barcode; what they
  // still share with the catalog is the group code and the size. The codes missing from the feed
  // did not erase the stored ones.
  EXPECT_EQ(rows("SELECT sku, barcode, option_2_value FROM product_variants ORDER BY id"),
            (Texts{"G1-38|86938|38", "G1-40|86940|40"}));
  EXPECT_EQ(result["items"][0]["message"],
            "Ürün güncellendi. SKU alanı (/Urunler/Urun/Sku) kayıtta yok veya boş; kayıtlı değer "
            "korundu. Barkod alanı (/Urunler/Urun/Barkod) kayıtta yok veya boş; kayıtlı değer "
            "korundu.");
  // The comparison depends on the order: the barcode warning comes before the SKU warning,
  // although the mappings list the SKU first.
  EXPECT_EQ(result["warnings"],
            ordered_json::array(
                {"Eşlenen Barkod alanı (/Urunler/Urun/Barkod) 2 kayıtta yok veya boş geldi; var "
                 "olan varyantlar kayıtlı değerini korudu. Tedarikçi alanın adını değiştirdiyse "
                 "alan eşleştirmesini güncelleyin.",
                 "Eşlenen SKU alanı (/Urunler/Urun/Sku) 2 kayıtta yok veya boş geldi; var olan "
                 "varyantlar kayıtlı değerini korudu. Tedarikçi alanın adını değiştirdiyse alan "
                 "eşleştirmesini güncelleyin."}));
  EXPECT_EQ(row("SELECT COUNT(*) FROM product_changes"), "0");
}

// Whatever a feed's nesting, the length of one of its texts or the number of names it uses, each
// walk over it (the analysis, the simulation and the import) holds little more than its bounds:
// the analysis its sample, the others a few pieces of the feed. The records it cannot read fail
// with their reason.
TEST_F(ImportRunTest, FeedWalksHoldLittleWhateverTheDepthOrTheLengthOfAText) {
  // The 20,000 levels are opened and not closed, so the nesting limit of 256 has to stop the walk
  // long before the end of the text.
  std::string deep;
  for (int level = 0; level < 20'000; ++level) deep += "<Seviye>";
  std::string names;
  // Empty elements with 300,000 different names, far more than the 10,000 a walk accepts. A table
  // of names that could grow without limit would be the memory problem here.
  for (int name = 0; name < 300'000; ++name) names += fmt::format("<Ad{}/>", name);
  const std::string names_error =
      "XML 3. satırda okunamadı: 10000 farklı öğe, nitelik ve başvuru adından fazlası var";
  // A second, readable product and the end of the feed. It shows that a record with an over-long
  // field fails alone and that reading goes on behind it.
  const std::string two = "<Urun><Kod>B</Kod><Ad>B</Ad></Urun></Urunler>";
  auto depth_error = [](int line) {
    return fmt::format("XML {}. satırda okunamadı: öğeler 256 düzeyden daha derin iç içe geçmiş",
                       line);
  };
  // The description is mapped so that the over-long text falls on a field the import wants. The
  // lambda is called at once, which lets the extended copy be const.
  const json mappings = [] {
    json all = kFlatMappings;
    all.push_back(
        {{"source_field_path", "/Urunler/Urun/Aciklama"}, {"target_field", "description"}});
    return all;
  }();
  // Depth and number of names stop the whole walk, so nothing after them is read. An over-long
  // text or attribute fails its own record only. The first case breaks before any product is
  // complete, and so it is the one where the import itself returns an error.
  const struct {
    const char* name;
    std::string xml;
    std::string analysis_error;  // empty: the analysis answers
    // Looked for among the warnings of the simulation as a whole and of its products, which the
    // test gathers in one list.
    std::string simulation_warning;
    std::string import_error;  // the run's error, or its first error when it ran through
    // Tells whether import_error is to be read from the result of a run that finished or from a
    // refused call.
    bool import_runs;
  } cases[] = {
      {"deep nesting", "<Urunler>" + deep, depth_error(1), depth_error(1), depth_error(1), false},
      {"deep nesting after a product",
       "<Urunler>\n<Urun><Kod>A</Kod><Ad>A</Ad></Urun>\n<Urun><Kod>B</Kod><Ad>B</Ad>" + deep, "",
       depth_error(3),
       depth_error(3) + "; okunan 1 kayıt aktarıldı, eksik ürün kontrolü uygulanmadı.", true},
      {"an over-long text",
       "<Urunler><Urun><Kod>A</Kod><Ad>A</Ad><Aciklama>" + std::string(24 << 20, 'x') +
           "</Aciklama></Urun>" + two,
       "", "XML alanı 1 MB sınırını aşıyor: /Urunler/Urun/Aciklama",
       "XML alanı 1 MB sınırını aşıyor: /Urunler/Urun/Aciklama", true},
      {"an over-long attribute",
       "<Urunler><Urun Not=\"" + std::string(2 << 20, 'x') + "\"><Kod>A</Kod><Ad>A</Ad></Urun>" +
           two,
       "", "XML alanı 1 MB sınırını aşıyor: /Urunler/Urun/@Not",
       "XML alanı 1 MB sınırını aşıyor: /Urunler/Urun/@Not", true},
      {"a name of its own for every element",
       "<Urunler>\n<Urun><Kod>A</Kod><Ad>A</Ad></Urun>\n<Urun><Kod>B</Kod><Ad>B</Ad>" + names +
           "</Urun></Urunler>",
       "", names_error,
       names_error + "; okunan 1 kayıt aktarıldı, eksik ürün kontrolü uygulanmadı.", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::int64_t source =
        file_source(write_feed(fmt::format("walk-{}.xml", sources_ + 1), c.xml), mappings);
    // The size of the whole feed, taken as the most its sample can be.
    const double sample_mib = static_cast<double>(c.xml.size()) / (1 << 20);

    std::string analysis_error;
    // Measures how far peak memory rises while the analysis runs, and the two other walks are
    // measured in the same way. The expected error is checked after the measurement.
    const double analysis_mib = kalvento::bench::peak_rss_growth_mib([&] {
      if (!c.analysis_error.empty()) {
        analysis_error = error("analyze_xml_source", {{"sourceId", source}});
      } else {
        ok("analyze_xml_source", {{"sourceId", source}});
      }
    });
    EXPECT_EQ(analysis_error, c.analysis_error);
    // The sample is read into one text piece by piece: growing it may hold it twice.
    EXPECT_LT(analysis_mib, 2 * sample_mib + 16) << "beyond its sample";

    Texts warnings;
    const double simulation_mib = kalvento::bench::peak_rss_growth_mib([&] {
      const ordered_json simulation =
          ok("simulate_xml_source", request({{"xml_source_id", source}}));
      for (const auto& warning : simulation["warnings"]) warnings.push_back(warning);
      for (const auto& product : simulation["products"]) {
        for (const auto& warning : product["warnings"]) warnings.push_back(warning);
      }
    });
    EXPECT_THAT(warnings, ::testing::Contains(c.simulation_warning));
    // A fixed limit, whatever the size of the feed. The over-long text is 24 MiB, so a walk that
    // kept it whole would go past 16 MiB.
    EXPECT_LT(simulation_mib, 16);

    std::string import_error;
    const double import_mib = kalvento::bench::peak_rss_growth_mib([&] {
      if (c.import_runs) {
        import_error = import(source)["first_error_message"];
      } else {
        import_error = error("import_xml_source", {{"sourceId", source}});
      }
    });
    EXPECT_EQ(import_error, c.import_error);
    EXPECT_LT(import_mib, 16);
  }
  // In case order: the first case stores nothing, the second stores A, the two over-long cases
  // fail A and store B, and the last stores A.
  EXPECT_EQ(rows("SELECT name FROM products ORDER BY id"), (Texts{"A", "B", "B", "A"}))
      << "only the records read whole";
}

// A long import writes in short transactions and lets the seller's writes in between them: every
// write made while it runs is taken, none refused as busy.
TEST_F(ImportRunTest, WritesMadeDuringAnImportAreNeverRefused) {
  Texts products;
  // The number of records makes the import last long enough for other writes to fall inside it.
  for (int i = 0; i < 20'000; ++i) {
    products.push_back(fmt::format("<Kod>K{0}</Kod><Ad>Ürün {0}</Ad><Fiyat>10</Fiyat>", i));
  }
  const std::int64_t source = file_source(flat_feed("long.xml", products), kFlatMappings);
  // Written by the importing thread and read by this one, so it has to be atomic.
  std::atomic<bool> imported{false};
  std::thread importing([&] {
    import(source);
    imported = true;
  });
  // Waits for the batch row, the first visible sign that the import has begun, so that the writes
  // below overlap with it. Testing the flag as well ends the wait if the import is over sooner.
  while (!imported && row("SELECT COUNT(*) FROM import_batches") == "0") {
    std::this_thread::yield();
  }
  int writes = 0;
  while (!imported) {
    // ok() expects the command to succeed, so a write refused as busy fails the test at this
    // point.
    ok("create_supplier", request({{"name", fmt::format("Tedarikçi {}", ++writes)}}));
  }
  // The thread has to end before the totals are read, and before the fixture it uses is torn down.
  importing.join();
  // Without at least one write during the import the test would have shown nothing.
  EXPECT_GT(writes, 0);
  // The extra one is the supplier that was there before the loop.
  EXPECT_EQ(row("SELECT COUNT(*) FROM suppliers"), std::to_string(writes + 1));
  EXPECT_EQ(row("SELECT COUNT(*) FROM products"), "20000");
}

// Adds a server for the feeds themselves, apart from the fake marketplace the base fixture uses,
// so requests for a feed can be counted on their own.
class UrlImportRunTest : public ImportRunTest {
 protected:
  // Creates the source through the same command the program offers. No product path is given, so a
  // run has to find it first, unless a test sets the path itself.
  std::int64_t url_source(const std::string& path) {
    const std::int64_t id =
        ok("create_xml_source", request({{"supplier_id", 1},
                                         {"name", "Uzak"},
                                         {"source_type", "url"},
                                         {"source_url", feeds_.base_url() + path},
                                         {"variant_mode", "nested"}}))["id"];
    save_mappings(id, kNestedMappings);
    return id;
  }

  std::string nested_feed() const {
    return kalvento::testing::file_bytes(feed_fixture("nested_variants.xml"));
  }

  kalvento::testing::FakeHttpServer feeds_;
};

// The remote feed is fetched twice because the source has no product path: once to find the path
// from a sample, and once for the import.
TEST_F(UrlImportRunTest, AUrlFeedIsImportedThroughAFileThatDoesNotOutliveTheRun) {
  feeds_.route({"GET", "/feed.xml"}, {200, nested_feed()});
  const ordered_json result = import(url_source("/feed.xml"));
  EXPECT_EQ(result["created_items"], 2);
  EXPECT_EQ(result["product_node_path"], "/Urunler/Urun") << "found by a sample's analysis";
  EXPECT_EQ(feeds_.requests().size(), 2u) << "the sample, then the whole feed";
  // The downloaded copy lives in the cache while the run needs it and has to be gone afterwards.
  EXPECT_THAT(cached_feeds(), IsEmpty());
}

// The error comes at the very last step, when the records are already stored, and it must not
// leave the batch open.
TEST_F(UrlImportRunTest, AFailureAfterTheBatchOpenedClosesItAsFailed) {
  feeds_.route({"GET", "/feed.xml"}, {200, nested_feed()});
  const std::int64_t source = url_source("/feed.xml");
  // Only closing as success is refused. Closing as failed has to stay possible, since that is how
  // the run is expected to end.
  exec(R"(
    CREATE TRIGGER refuse_close BEFORE UPDATE OF status ON import_batches
      WHEN NEW.status = 'success'
      BEGIN SELECT RAISE(ABORT, 'kapanamadı'); END;)");
  EXPECT_EQ(error("import_xml_source", {{"sourceId", source}}), "kapanamadı");
  EXPECT_EQ(rows("SELECT status, error_message, finished_at FROM import_batches"),
            Texts{"failed|kapanamadı|" + clock.text()});
  // Records are written in transactions of their own during the run, so a failure to close the
  // batch does not take them back.
  EXPECT_EQ(row("SELECT COUNT(*) FROM products"), "2") << "the records stay";
  EXPECT_THAT(cached_feeds(), IsEmpty());
}

TEST_F(UrlImportRunTest, ASecondRunOfTheSameSourceIsRefusedWhileTheFirstRuns) {
  // The long delay holds the first run inside its download until the test lets go of it, so the
  // overlap does not depend on timing.
  feeds_.route({"GET", "/slow.xml"},
               {.status = 200, .body = nested_feed(), .delay = std::chrono::minutes(10)});
  const std::int64_t source = url_source("/slow.xml");
  // With the path known, the run skips the sample, so the one request the test waits for is the
  // download of the import itself.
  exec("UPDATE xml_sources SET product_node_path = '/Urunler/Urun'");
  // The first run needs a thread of its own, because it blocks on the delayed answer while this
  // thread tries the second run.
  auto first = std::async(std::launch::async, [&] {
    return import_xml_source_internal(profile(), source).created_items;
  });
  while (feeds_.requests().empty()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_EQ(error("import_xml_source", {{"sourceId", source}}),
            "Bu XML kaynağı için içe aktarım zaten sürüyor.");
  // The route is replaced before the held answer is released, so that later requests are answered
  // without delay.
  feeds_.route({"GET", "/slow.xml"}, {.status = 200, .body = nested_feed()});
  feeds_.release_delayed();
  // Waits for the first run to end, and would pass on any exception it threw. The refused second
  // run has not disturbed it.
  EXPECT_EQ(first.get(), 2u);
  later();
  EXPECT_EQ(import(source)["updated_items"], 2) << "free again once the first run ended";
}

}  // namespace
}  // namespace kalvento::core::import
