/*
 * Drives the supplier, feed source, field mapping and policy commands through the dispatcher and
 * checks their answers, refusal texts and the rows left in the database. The fixture builds
 * requests that are valid by default and lets a test replace single fields, so a refusal can be
 * traced to the field that was changed. Time comes from a clock the tests set and advance, which
 * is why whole records can be compared with their timestamps. SQL written in the tests often names
 * id 1 and therefore relies on the supplier and source being the first ones created. The last
 * suite repeats one refusal for eight commands in a profile that reads a main catalog.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/xml_sources.h"
#include "core/feeds/xml_sources.h"
#include "core/shared/trim.h"
#include "support/catalog_commands.h"
#include "support/db_rows.h"
#include "support/json_columns.h"
#include "support/set_clock.h"

namespace kalvento::commands {
namespace {

using kalvento::testing::column;
using kalvento::testing::keys_of;
using Texts = std::vector<std::string>;

// Compared as a whole, so a change of wording in the commands has to be made here too.
constexpr const char* kOwnerText =
    "Bu profil ana katalogdan ürün kullanıyor. Ürün, XML, marka, kategori ve seçenek ana "
    "verileri sadece ana katalog profilinde düzenlenebilir.";

// Base of the delete and refusal suites below as well, so a changed default reaches their requests
// too.
class FeedSourcesCommandsTest : public kalvento::testing::CatalogCommandsTest {
 protected:
  std::int64_t create_supplier(const std::string& name = "Tedarikçi") {
    return ok("create_supplier", request({{"name", name}}))["id"];
  }

  // A source of the supplier with its fields, the given ones replacing the defaults.
  json source_request(std::int64_t supplier_id, json fields = json::object()) {
    // A complete URL source that is accepted as it stands. update() replaces whole values, and a
    // null in the given fields is stored as null rather than removing the key, which lets a case
    // send an explicit null source_url.
    json record = {{"supplier_id", supplier_id},
                   {"name", "Besleme"},
                   {"source_type", "url"},
                   {"source_url", "https://tedarikci.example/feed.xml"},
                   {"variant_mode", "single"}};
    record.update(fields);
    return request(record);
  }

  std::int64_t create_source(std::int64_t supplier_id, json fields = json::object()) {
    // The default URL can be used by one URL source only; a second one in the same test must bring
    // its own source_url or it is refused as a duplicate.
    return ok("create_xml_source", source_request(supplier_id, std::move(fields)))["id"];
  }

  json policy(std::int64_t source_id, json fields = json::object()) {
    // Each value lies within its bounds, so a case that changes one field fails for that field
    // alone.
    json record = {{"xml_source_id", source_id},
                   {"missing_product_policy", "passive_stock_zero_after_grace"},
                   {"missing_grace_days", 2},
                   {"missing_drop_threshold_percent", 70},
                   {"missing_send_stock_zero", true},
                   {"missing_auto_passive", true},
                   {"price_stock_update_policy", "auto_price_stock"},
                   {"price_stock_check_enabled", false},
                   {"price_stock_check_interval_minutes", 240}};
    record.update(fields);
    return request(record);
  }

  // Holds the time at 2024-03-01T10:00:00 until a test advances it; the expected timestamps are
  // built on this.
  kalvento::testing::SetClock clock_{kalvento::testing::test_epoch()};
};

TEST_F(FeedSourcesCommandsTest, SuppliersAreStoredTrimmedAndListedNewestFirst) {
  EXPECT_EQ(error("create_supplier", request({{"name", " \t "}})), "Tedarikci adi bos olamaz.");
  // Name and code lose their outer blanks, and a website of blanks only is stored as null rather
  // than as an empty text.
  const ordered_json first =
      ok("create_supplier",
         request({{"name", "  Işık Tekstil "}, {"code", " IT "}, {"website", " "}}));
  EXPECT_EQ(
      first.dump(),
      R"({"id":1,"name":"Işık Tekstil","code":"IT","website":null,"is_active":1,)"
      R"("created_at":"2024-03-01T10:00:00+00:00","updated_at":"2024-03-01T10:00:00+00:00"})");
  // Neither name nor code has to be unique: an exact repeat of the first supplier is accepted.
  ok("create_supplier", request({{"name", "Işık Tekstil"}, {"code", "IT"}}));
  // Gives the third supplier a later creation time, while the first two share theirs. The expected
  // order 3, 2, 1 thus covers both the time and, for equal times, the higher id first.
  clock_.advance(std::chrono::seconds(1));
  ok("create_supplier", request({{"name", "Çağ Giyim"}}));
  EXPECT_EQ(column(ok("list_suppliers", json::object()), "id"), (Texts{"3", "2", "1"}));
}

TEST_F(FeedSourcesCommandsTest, SourceRequestsAreCheckedInOrder) {
  const std::int64_t supplier = create_supplier();
  // The first case breaks two rules, a blank name and an unknown type, and must answer with the
  // name's text, which fixes the order of the checks. A file source is refused without a path even
  // though the default URL is present. "manual" cannot be requested, although delete_xml_source
  // creates a source of that type itself. Types and modes are case-sensitive.
  const struct {
    json fields;
    const char* text;
  } cases[] = {
      {{{"name", "  "}, {"source_type", "ftp"}}, "XML kaynak adi bos olamaz."},
      {{{"source_url", " "}}, "URL tipi kaynak icin XML URL zorunludur."},
      {{{"source_url", nullptr}}, "URL tipi kaynak icin XML URL zorunludur."},
      {{{"source_type", "file"}}, "Dosya tipi kaynak icin dosya yolu zorunludur."},
      {{{"source_type", "URL"}}, "XML kaynak tipi url veya file olmali."},
      {{{"source_type", "manual"}}, "XML kaynak tipi url veya file olmali."},
      {{{"variant_mode", "Nested"}}, "Varyant modu single, nested, grouped_rows veya auto olmali."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fields.dump());
    EXPECT_EQ(error("create_xml_source", source_request(supplier, c.fields)), c.text);
  }
  // No check of its own covers an unknown supplier; the database's foreign key refuses it, so only
  // part of the message is compared.
  EXPECT_THAT(error("create_xml_source", source_request(99)), ::testing::HasSubstr("FOREIGN KEY"));
  // None of the refused requests has left a row.
  EXPECT_EQ(row("SELECT COUNT(*) FROM xml_sources"), "0");

  // Type, mode and paths are trimmed before they are checked and stored, and a blank optional path
  // becomes null.
  const ordered_json created =
      ok("create_xml_source", source_request(supplier, {{"source_type", " url "},
                                                        {"variant_mode", " auto "},
                                                        {"file_path", " /tmp/x.xml "},
                                                        {"product_node_path", "  "},
                                                        {"group_code_field", " Grup "}}));
  EXPECT_EQ(created["source_type"], "url");
  EXPECT_EQ(created["variant_mode"], "auto");
  EXPECT_EQ(created["file_path"], "/tmp/x.xml") << "kept beside the URL";
  EXPECT_EQ(created["product_node_path"], nullptr);
  EXPECT_EQ(created["group_code_field"], "Grup");
}

TEST_F(FeedSourcesCommandsTest, AUrlAlreadyUsedByAUrlSourceIsRefusedAfterNormalisation) {
  const std::int64_t supplier = create_supplier();
  // Stored with blanks, capitals in scheme and host and two trailing slashes, so the comparison
  // has to normalise the stored side as well as the new one.
  create_source(supplier, {{"name", "Ana Besleme"},
                           {"source_url", " HTTPS://Tedarikci.EXAMPLE/Feeds/Urunler.xml// "}});
  // A text without a scheme has no host to lower-case, so its capitals keep counting.
  create_source(supplier, {{"name", "Yerel"}, {"source_url", "feeds/Liste.XML/"}});
  // Scheme, host and trailing slashes do not tell two URLs apart, but the case of the path does:
  // /feeds/urunler.xml is accepted beside /Feeds/Urunler.xml, and FEEDS/Liste.XML beside
  // feeds/Liste.XML.
  const struct {
    const char* url;
    const char* existing;  // null: accepted
  } cases[] = {
      {"https://tedarikci.example/Feeds/Urunler.xml", "Ana Besleme"},
      {"https://TEDARIKCI.example/Feeds/Urunler.xml/", "Ana Besleme"},
      {"  https://tedarikci.example/Feeds/Urunler.xml///  ", "Ana Besleme"},
      {"https://tedarikci.example/feeds/urunler.xml", nullptr},
      {"feeds/Liste.XML", "Yerel"},
      {"FEEDS/Liste.XML", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    const json fields = {{"name", "Yeni"}, {"source_url", c.url}};
    if (c.existing) {
      // The message names the source that already holds the URL, not the one being added.
      EXPECT_EQ(error("create_xml_source", source_request(supplier, fields)),
                std::string("Bu XML URL zaten '") + c.existing +
                    "' kaynağı olarak ekli. Yeni oturum oluşturulmadı.");
    } else {
      // The normalised form serves only for comparing; what is stored is the given URL with its
      // outer blanks removed.
      EXPECT_EQ(ok("create_xml_source", source_request(supplier, fields))["source_url"],
                std::string(core::shared::trim_whitespace(c.url)));
      // Removes the accepted source so that it takes no part in the comparisons of later cases.
      exec("DELETE FROM xml_sources WHERE name = 'Yeni'");
    }
  }
  // File sources are never compared.
  for (int i = 0; i < 2; ++i) {
    // Both sources share the file path and also carry the default URL, and still both are
    // accepted.
    create_source(supplier, {{"source_type", "file"}, {"file_path", "/srv/feed.xml"}});
  }
}

TEST(NormalizeXmlSourceUrl, LowerCasesSchemeAndHostAndDropsTrailingSlashes) {
  const std::pair<const char*, const char*> cases[] = {
      {" HTTP://Example.COM/A/b/ ", "http://example.com/A/b"},
      {"https://Example.com", "https://example.com"},
      {"https://Example.com?Q=1", "https://example.com?q=1"},
      {"https://Example.com/?Q=1", "https://example.com/?Q=1"},
      {"https://Example.com//", "https://example.com"},
      {"Dosya/Yol///", "Dosya/Yol"},
      {"  ", ""},
  };
  for (const auto& [url, normalized] : cases) {
    EXPECT_EQ(core::feeds::normalize_xml_source_url(url), normalized) << url;
  }
}

// The whole record of a source with products, changes, jobs and two batches, key by key.
TEST_F(FeedSourcesCommandsTest, ASourceListsWithItsLiveCounts) {
  const std::int64_t supplier = create_supplier();
  create_source(supplier, {{"product_node_path", " /Urunler/Urun "}});
  // Product A has a local brand and category, B only a brand, C only a category: 2 brand-ready, 2
  // category-ready, 1 ready and 3 - 1 = 2 pending. The 'content' change is not a price or stock
  // change, so it neither raises the pending count nor becomes the last change date, though it is
  // the newest. Two of three jobs are still active. The batch that started later supplies the
  // last_import fields.
  exec(R"(
    INSERT INTO products (id, supplier_id, xml_source_id, name, local_brand_id, local_category_id,
                          created_at, updated_at)
      VALUES (1, 1, 1, 'A', 5, 6, 't', 't'), (2, 1, 1, 'B', 5, NULL, 't', 't'),
             (3, 1, 1, 'C', NULL, 6, 't', 't');
    INSERT INTO product_changes (product_id, change_type, detected_at, status) VALUES
      (1, 'price', '2024-01-01T00:00:00+00:00', 'pending'),
      (2, 'stock', '2024-02-01T00:00:00+00:00', 'queued'),
      (3, 'price_stock', '2024-01-15T00:00:00+00:00', 'failed'),
      (3, 'content', '2024-05-01T00:00:00+00:00', 'pending');
    INSERT INTO jobs (job_type, status, related_entity_type, related_entity_id, created_at,
                      updated_at) VALUES
      ('import_xml', 'pending', 'xml_source', 1, '2024-01-01', 't'),
      ('import_xml', 'running', 'xml_source', 1, '2024-01-02', 't'),
      ('import_xml', 'failed', 'xml_source', 1, '2024-01-03', 't');
    INSERT INTO import_batches (xml_source_id, status, total_items, imported_items, failed_items,
                                created_items, updated_items, skipped_items, error_message,
                                started_at, created_at) VALUES
      (1, 'success', 9, 9, 0, 9, 0, 0, NULL, '2024-01-01T00:00:00+00:00', 't'),
      (1, 'failed', 7, 4, 2, 1, 3, 1, 'Aktarım yarıda kaldı; uygulama kapandı.',
       '2024-02-01T00:00:00+00:00', 't');)");
  const ordered_json dto = ok("list_xml_sources", json::object())[0];
  // Checked apart from the text below, so an added or lost key shows up at once as a wrong number.
  EXPECT_EQ(dto.size(), 42u);
  // Key order and number types count too: the threshold is written as 70.0 and flags as 0 or 1.
  // last_imported_at stays null despite the successful batch, so the listing does not derive it
  // from the batches.
  EXPECT_EQ(
      dto.dump(),
      R"({"id":1,"supplier_id":1,"supplier_name":"Tedarikçi","name":"Besleme",)"
      R"("source_type":"url","source_url":"https://tedarikci.example/feed.xml",)"
      R"("file_path":null,"product_node_path":"/Urunler/Urun","variant_mode":"single",)"
      R"("group_code_field":null,"is_active":1,"product_count":3,)"
      R"("catalog_category_ready_count":2,"catalog_brand_ready_count":2,)"
      R"("catalog_ready_count":1,"catalog_pending_count":2,"last_imported_at":null,)"
      R"("missing_product_policy":"passive_stock_zero_after_grace",)"
      R"("missing_grace_days":2,"missing_drop_threshold_percent":70.0,)"
      R"("missing_send_stock_zero":1,"missing_auto_passive":1,)"
      R"("price_stock_update_policy":"auto_price_stock","price_stock_check_enabled":0,)"
      R"("price_stock_check_interval_minutes":240,"last_price_stock_checked_at":null,)"
      R"("last_import_status":"failed","pending_price_stock_changes":1,)"
      R"("queued_price_stock_changes":1,"failed_price_stock_changes":1,)"
      R"("last_price_stock_change_at":"2024-02-01T00:00:00+00:00",)"
      R"("active_import_job_status":"running","active_import_job_count":2,)"
      R"("last_import_total_items":7,"last_import_imported_items":4,)"
      R"("last_import_failed_items":2,"last_import_created_items":1,)"
      R"("last_import_updated_items":3,"last_import_skipped_items":1,)"
      R"("last_import_message":"Aktarım yarıda kaldı; uygulama kapandı.",)"
      R"("created_at":"2024-03-01T10:00:00+00:00","updated_at":"2024-03-01T10:00:00+00:00"})");

  // A fresh source has every count 0 and no batch; one whose supplier row is gone is not listed.
  const std::int64_t empty = create_source(supplier, {{"source_url", "https://b.example/x"}});
  // The clock has not moved since the first source was created, so the higher id alone puts the
  // new one first.
  const ordered_json fresh = ok("list_xml_sources", json::object())[0];
  EXPECT_EQ(fresh["id"], empty) << "newest first";
  EXPECT_EQ(fresh["catalog_pending_count"], 0);
  EXPECT_EQ(fresh["last_import_status"], nullptr);
  EXPECT_EQ(fresh["last_import_total_items"], 0);
  // Enforcement is switched off so that the supplier can go while its sources stay, which leaves
  // sources that point to no supplier.
  exec("PRAGMA foreign_keys = OFF; DELETE FROM suppliers;");
  EXPECT_EQ(ok("list_xml_sources", json::object()).size(), 0u);
}

TEST_F(FeedSourcesCommandsTest, TheProductNodePathIsStoredTrimmed) {
  const std::int64_t source = create_source(create_supplier());
  // The path is trimmed before the check, so a space and a tab count as empty and the stored value
  // is not cleared.
  const json update = {{"xml_source_id", source}, {"product_node_path", " \t"}};
  EXPECT_EQ(error("update_xml_source_product_node_path", request(update)),
            "Ürün node path bos olamaz.");
  // Moves the time on so that the new updated_at can be told from the creation time.
  clock_.advance(std::chrono::minutes(5));
  const ordered_json dto =
      ok("update_xml_source_product_node_path",
         request({{"xml_source_id", source}, {"product_node_path", " /Katalog/Urun "}}));
  EXPECT_EQ(dto["product_node_path"], "/Katalog/Urun");
  EXPECT_EQ(dto["updated_at"], "2024-03-01T10:05:00+00:00");
  // An unknown source is not checked for beforehand; the text of the failed query comes through
  // unchanged.
  EXPECT_EQ(error("update_xml_source_product_node_path",
                  request({{"xml_source_id", 42}, {"product_node_path", "/A"}})),
            "no rows returned by a query that expected to return at least one row");
}

TEST_F(FeedSourcesCommandsTest, PoliciesAreCheckedAgainstTheirBoundsInOrder) {
  const std::int64_t source = create_source(create_supplier());
  // The first case has a bad id and 99 grace days and must answer with the id's text, so the id is
  // checked first. The values stand on both sides of each limit: 0 to 30 days, 10 to 95 percent
  // with fractions allowed, and 15 to 10080 minutes, which is 7 x 24 x 60, or seven days. Both
  // ends are accepted, and policy names are case-sensitive.
  const struct {
    json fields;
    const char* text;  // null: accepted
  } cases[] = {
      {{{"xml_source_id", 0}, {"missing_grace_days", 99}}, "Geçerli bir XML kaynağı seçilmeli."},
      {{{"missing_product_policy", "Report_Only"}}, "Eksik ürün politikası geçersiz."},
      {{{"missing_grace_days", -1}}, "Bekleme süresi 0 ile 30 gün arasında olmalı."},
      {{{"missing_grace_days", 31}}, "Bekleme süresi 0 ile 30 gün arasında olmalı."},
      {{{"missing_drop_threshold_percent", 9.99}}, "Ani düşüş eşiği %10 ile %95 arasında olmalı."},
      {{{"missing_drop_threshold_percent", 95.01}}, "Ani düşüş eşiği %10 ile %95 arasında olmalı."},
      {{{"price_stock_update_policy", "price_only"}}, "Fiyat/stok güncelleme politikası geçersiz."},
      {{{"price_stock_check_interval_minutes", 14}},
       "Fiyat/stok kontrol aralığı 15 dakika ile 7 gün arasında olmalı."},
      {{{"price_stock_check_interval_minutes", 10081}},
       "Fiyat/stok kontrol aralığı 15 dakika ile 7 gün arasında olmalı."},
      {{{"missing_grace_days", 0}, {"missing_drop_threshold_percent", 10}}, nullptr},
      {{{"missing_grace_days", 30}, {"missing_drop_threshold_percent", 95}}, nullptr},
      {{{"missing_drop_threshold_percent", 10.5}, {"price_stock_check_interval_minutes", 15}},
       nullptr},
      {{{"price_stock_check_interval_minutes", 10080}}, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fields.dump());
    if (c.text) {
      EXPECT_EQ(error("update_xml_source_missing_policy", policy(source, c.fields)), c.text);
    } else {
      ok("update_xml_source_missing_policy", policy(source, c.fields));
    }
  }
  // Sets a check time that the next update must leave alone; it is compared again below.
  exec("UPDATE xml_sources SET last_price_stock_checked_at = '2024-01-01T00:00:00+00:00'");
  // Policy names are trimmed before they are checked. The two missing flags get different values,
  // so a mix-up between them would show, and they come back as 1 and 0.
  const ordered_json dto = ok("update_xml_source_missing_policy",
                              policy(source, {{"missing_product_policy", " report_only "},
                                              {"missing_drop_threshold_percent", 10.5},
                                              {"price_stock_update_policy", " stock_only"},
                                              {"price_stock_check_enabled", true},
                                              {"missing_send_stock_zero", true},
                                              {"missing_auto_passive", false}}));
  EXPECT_EQ(dto["missing_product_policy"], "report_only");
  EXPECT_EQ(dto["missing_drop_threshold_percent"], 10.5);
  EXPECT_EQ(dto["missing_send_stock_zero"], 1);
  EXPECT_EQ(dto["missing_auto_passive"], 0);
  EXPECT_EQ(dto["price_stock_update_policy"], "stock_only");
  EXPECT_EQ(dto["price_stock_check_enabled"], 1);
  EXPECT_EQ(dto["last_price_stock_checked_at"], "2024-01-01T00:00:00+00:00");
  // A fraction fails while the arguments are being read, before the range check, so the answer
  // names the command and the field instead of the 0 to 30 rule.
  EXPECT_EQ(
      error("update_xml_source_missing_policy", policy(source, {{"missing_grace_days", 1.5}})),
      "invalid args `request` for command `update_xml_source_missing_policy`: invalid type: "
      "floating point number for field `missing_grace_days`, expected an integer");
  EXPECT_EQ(error("update_xml_source_missing_policy", policy(77)),
            "no rows returned by a query that expected to return at least one row");
}

// Adds one row for each kind of data that hangs on a source, plus a count of them all, so a test
// can compare the whole state before and after a delete in one text.
class DeleteXmlSourceTest : public FeedSourcesCommandsTest {
 protected:
  // A source with a product, a mapping, a batch with a raw item, a catalog decision, a rejected
  // option and jobs of its own and of a product.
  std::int64_t source_with_rows() {
    const std::int64_t supplier = create_supplier();
    const std::int64_t source = create_source(supplier);
    // The rows refer to source 1 directly, so this must run on a database without earlier sources.
    // The last job names product 1, but no product is inserted here; tests that need products add
    // them afterwards.
    exec(R"(
      INSERT INTO xml_field_mappings (xml_source_id, source_field_path, target_field, created_at,
                                      updated_at) VALUES (1, '/A', 'name', 't', 't');
      INSERT INTO import_batches (id, xml_source_id, status, created_at) VALUES (1, 1, 'success', 't');
      INSERT INTO raw_import_items (import_batch_id, xml_source_id, raw_payload, payload_hash,
                                    created_at) VALUES (1, 1, '{}', 'h', 't');
      INSERT INTO xml_catalog_mappings (xml_source_id, mapping_type, source_value, created_at,
                                        updated_at) VALUES (1, 'brand', 'X', 't', 't');
      INSERT INTO xml_rejected_options (xml_source_id, option_name, normalized_option_name,
                                        created_at, updated_at) VALUES (1, 'Renk', 'renk', 't', 't');
      INSERT INTO jobs (job_type, status, related_entity_type, related_entity_id, created_at,
                        updated_at) VALUES
        ('import_xml', 'success', 'xml_source', 1, 't', 't'),
        ('import_xml', 'running', 'xml_source', 1, 't', 't'),
        ('sync_price_stock', 'pending', 'product', 1, 't', 't');)");
    return source;
  }

  std::string dependents() const {
    // One text of seven counts, in this order: sources, field mappings, batches, raw items,
    // catalog mappings, rejected options, jobs. Straight after source_with_rows() it reads "1 1 1
    // 1 1 1 3".
    return row(R"(
      SELECT (SELECT COUNT(*) FROM xml_sources) || ' ' ||
             (SELECT COUNT(*) FROM xml_field_mappings) || ' ' ||
             (SELECT COUNT(*) FROM import_batches) || ' ' ||
             (SELECT COUNT(*) FROM raw_import_items) || ' ' ||
             (SELECT COUNT(*) FROM xml_catalog_mappings) || ' ' ||
             (SELECT COUNT(*) FROM xml_rejected_options) || ' ' ||
             (SELECT COUNT(*) FROM jobs))");
  }
};

TEST_F(DeleteXmlSourceTest, ASourceWithoutProductsGoesWithItsRows) {
  const std::int64_t source = source_with_rows();
  EXPECT_EQ(error("delete_xml_source", request({{"id", 0}})), "Geçerli bir XML kaynağı seçilmeli.");
  // Asking for delete_products is no obstacle here, because the source has no products.
  EXPECT_EQ(ok("delete_xml_source", request({{"id", source}, {"delete_products", true}})).dump(),
            R"({"deleted_count":1})");
  // Both jobs of the source go, the running one included, which leaves 1 of 3.
  EXPECT_EQ(dependents(), "0 0 0 0 0 0 1") << "the product's job stays";
  // The manual supplier is created only when there are products to move.
  EXPECT_EQ(row("SELECT COUNT(*) FROM suppliers WHERE code = 'manual'"), "0");
  // Deleting a source that is already gone is not an error; it just counts 0.
  EXPECT_EQ(ok("delete_xml_source", request({{"id", source}})).dump(), R"({"deleted_count":0})");
}

TEST_F(DeleteXmlSourceTest, ProductsAreRefusedOrMovedToTheOneManualSource) {
  const std::int64_t source = source_with_rows();
  for (const char* name : {"A", "B", "C"}) {
    exec(std::string("INSERT INTO products (supplier_id, xml_source_id, name, created_at, "
                     "updated_at) VALUES (1, 1, '") +
         name + "', 't', 't')");
  }
  // With delete_products set, products that still exist block the delete and the message gives
  // their number. Nothing is deleted in this case, as the unchanged counts below show.
  EXPECT_EQ(error("delete_xml_source", request({{"id", source}, {"delete_products", true}})),
            "Bu XML kaynağına bağlı 3 ürün var. Önce ürünleri silme işlemi tamamlanmalı.");
  EXPECT_EQ(dependents(), "1 1 1 1 1 1 3");

  // The move has to write the new time, 11:00, into the products' updated_at.
  clock_.advance(std::chrono::hours(1));
  // Without delete_products the same source can be deleted, and its three products are moved
  // instead of lost.
  EXPECT_EQ(ok("delete_xml_source", request({{"id", source}})).dump(), R"({"deleted_count":1})");
  // The products change their source but keep supplier 1, even though a supplier with the code
  // 'manual' is created along the way.
  EXPECT_EQ(rows("SELECT p.supplier_id, s.name, s.source_type, p.updated_at FROM products p "
                 "JOIN xml_sources s ON s.id = p.xml_source_id"),
            (Texts(3, "1|Manuel Giriş|manual|2024-03-01T11:00:00+00:00")));

  // A second source's products join the same manual rows.
  const std::int64_t second = create_source(1, {{"source_url", "https://b.example/x"}});
  exec(
      "INSERT INTO products (supplier_id, xml_source_id, name, created_at, updated_at) "
      "VALUES (1, " +
      std::to_string(second) + ", 'D', 't', 't')");
  ok("delete_xml_source", request({{"id", second}}));
  // The second delete finds and reuses the manual supplier and source, so there is still one of
  // each, now holding 3 + 1 = 4 products.
  EXPECT_EQ(row("SELECT COUNT(*) FROM suppliers WHERE code = 'manual'"), "1");
  EXPECT_EQ(row("SELECT COUNT(*) FROM xml_sources WHERE source_type = 'manual'"), "1");
  EXPECT_EQ(row("SELECT COUNT(*) FROM products p JOIN xml_sources s ON s.id = p.xml_source_id "
                "WHERE s.source_type = 'manual'"),
            "4");
}

TEST_F(DeleteXmlSourceTest, AFailingDeleteLeavesEverythingAsItWas) {
  const std::int64_t source = source_with_rows();
  // The trigger makes the delete fail at the rejected options, after the request has passed its
  // checks. The product is there so that its move would show if it were kept.
  exec(R"(
    INSERT INTO products (supplier_id, xml_source_id, name, created_at, updated_at)
      VALUES (1, 1, 'A', 't', 't');
    CREATE TRIGGER refuse BEFORE DELETE ON xml_rejected_options
      BEGIN SELECT RAISE(ABORT, 'silinemez'); END;)");
  EXPECT_EQ(error("delete_xml_source", request({{"id", source}})), "silinemez");
  // Counts, the product's source and the missing manual supplier together show that the move and
  // all deletes are undone as one unit.
  EXPECT_EQ(dependents(), "1 1 1 1 1 1 3");
  EXPECT_EQ(row("SELECT xml_source_id FROM products"), "1");
  EXPECT_EQ(row("SELECT COUNT(*) FROM suppliers WHERE code = 'manual'"), "0");
}

TEST_F(FeedSourcesCommandsTest, FieldMappingsAreCheckedThenReplacedWhole) {
  const std::int64_t source = create_source(create_supplier());
  // Builds one mapping; extra adds optional keys such as default_value or replaces the defaults.
  auto item = [](const char* path, const char* target, json extra = json::object()) {
    json record = {{"source_field_path", path}, {"target_field", target}, {"is_required", false}};
    record.update(extra);
    return record;
  };
  auto save = [&](json items) {
    return request({{"xml_source_id", source}, {"mappings", std::move(items)}});
  };
  // Cases run through an empty list, a blank target, a mapping with neither source nor default, an
  // unknown target and a repeated one. Blanks count as missing. Target names are case-sensitive,
  // so "SKU" is unknown, but they are trimmed before the search for repeats, so " name " collides
  // with "name".
  const struct {
    json items;
    const char* text;
  } refusals[] = {
      {json::array(), "En az bir alan eslestirmesi gerekli."},
      {{item("/A", " ")}, "Hedef alan bos olamaz."},
      {{item(" ", "name", {{"default_value", "  "}})},
       "Kaynak alan veya varsayilan deger girilmeli."},
      {{item("/A", "SKU")}, "Desteklenmeyen hedef alan: SKU"},
      {{item("/A", "name"), item("/B", " name ")},
       "Ayni hedef alan birden fazla kez eslestirilemez: name"},
  };
  for (const auto& r : refusals) {
    SCOPED_TRACE(r.items.dump());
    EXPECT_EQ(error("save_field_mappings", save(r.items)), r.text);
  }
  // Ten accepted mappings that the next save has to replace. All of them read the same path, so
  // one source field may feed several targets.
  json ten = json::array();
  for (const char* target : {"name", "sku", "barcode", "brand", "category_path", "description",
                             "stock_quantity", "sale_price", "tax_rate", "desi"}) {
    ten.push_back(item("/Urun/X", target));
  }
  ok("save_field_mappings", save(ten));

  // The new rows get ids 11 to 13 in the order given, after the ten removed ones, so currency, the
  // second, has id 12. The answer is sorted by target field instead. A mapping with only a default
  // keeps an empty source path, while a blank transform becomes null.
  const ordered_json saved =
      ok("save_field_mappings",
         save({item(" /Urun/Kod ", " sku ", {{"transform_type", " "}}),
               item("", "currency", {{"default_value", " TRY "}, {"is_required", true}}),
               item("/Urun/Ad", "name")}));
  EXPECT_EQ(column(saved, "target_field"), (Texts{"currency", "name", "sku"}));
  EXPECT_EQ(
      saved[0].dump(),
      R"({"id":12,"xml_source_id":1,"source_field_path":"","target_field":"currency",)"
      R"("transform_type":null,"default_value":"TRY","is_required":1,)"
      R"("created_at":"2024-03-01T10:00:00+00:00","updated_at":"2024-03-01T10:00:00+00:00"})");
  EXPECT_EQ(saved[2]["source_field_path"], "/Urun/Kod");
  // This command takes xmlSourceId directly, not wrapped in a request, and must return exactly
  // what the save answered.
  EXPECT_EQ(ok("list_field_mappings", {{"xmlSourceId", source}}), saved);
  // An unknown source gives an empty list, not an error.
  EXPECT_EQ(ok("list_field_mappings", {{"xmlSourceId", 99}}).size(), 0u);
  EXPECT_THAT(error("save_field_mappings",
                    request({{"xml_source_id", 99}, {"mappings", {item("/A", "name")}}})),
              ::testing::HasSubstr("FOREIGN KEY"));
  // The failed save for source 99 has not touched the mappings of this one.
  EXPECT_EQ(ok("list_field_mappings", {{"xmlSourceId", source}}), saved);
}

// Every command that changes feed or catalog data refuses in a profile that reads a main
// catalog, before it reads its request's values.
class MainCatalogRefusalTest : public FeedSourcesCommandsTest,
                               public ::testing::WithParamInterface<const char*> {};

TEST_P(MainCatalogRefusalTest, RefusesWithTheFixedText) {
  run_main_catalog_profile();
  const std::string command = GetParam();
  // import_xml_source takes its id at the top level; the others share one record holding the
  // fields they need. Several values, such as the blank name, the empty mappings, the "x" policies
  // and the interval of 0, would be refused by the normal checks, so getting the owner text
  // instead shows that the profile is checked first.
  const json args = command == "import_xml_source"
                        ? json{{"sourceId", 1}}
                        : request({{"name", " "},
                                   {"supplier_id", 1},
                                   {"source_type", "url"},
                                   {"variant_mode", "single"},
                                   {"xml_source_id", 1},
                                   {"product_node_path", " "},
                                   {"id", 1},
                                   {"mappings", json::array()},
                                   {"change_ids", {1}},
                                   {"missing_product_policy", "x"},
                                   {"missing_grace_days", 0},
                                   {"missing_drop_threshold_percent", 0},
                                   {"missing_send_stock_zero", true},
                                   {"missing_auto_passive", true},
                                   {"price_stock_update_policy", "x"},
                                   {"price_stock_check_enabled", true},
                                   {"price_stock_check_interval_minutes", 0}});
  EXPECT_EQ(error(command, args), kOwnerText);
  // Reads the database of the running profile itself. UNION ALL keeps both zeros, where a plain
  // UNION would merge them into one row.
  EXPECT_EQ(kalvento::testing::db_rows(
                profile().database_path,
                "SELECT COUNT(*) FROM suppliers UNION ALL SELECT COUNT(*) FROM xml_sources"),
            (Texts{"0", "0"}));
}

// The command name becomes the test's suffix, so a failure names its command. GoogleTest allows
// only letters, digits and underscores there, which these names satisfy.
INSTANTIATE_TEST_SUITE_P(FeedCommands, MainCatalogRefusalTest,
                         ::testing::Values("create_supplier", "create_xml_source",
                                           "update_xml_source_product_node_path",
                                           "update_xml_source_missing_policy", "delete_xml_source",
                                           "save_field_mappings", "import_xml_source",
                                           "enqueue_xml_price_stock_changes"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace kalvento::commands
