/*
 * Runs the XML feed analysis and simulation commands through the base fixture's ok and error
 * helpers and checks their JSON results and exact error texts. The fixture constructor first puts
 * feed files behind a fake HTTP server and inserts one supplier. Tests on saved sources then add
 * source and mapping rows straight to the database before calling a command by id, while the URL
 * and template tests pass the whole input in the request. The server's request log and the cache
 * listing are shared state, read to show whether a command fetched a feed or left a copy behind.
 */
#include "commands/xml_sources.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/database/sql_values.h"
#include "fakes/fake_http_server.h"
#include "support/cache_home.h"
#include "support/catalog_commands.h"
#include "support/db_rows.h"
#include "support/feed_fixtures.h"
#include "support/temp_dir.h"

namespace kalvento::commands {
namespace {

using kalvento::testing::feed_fixture;
using kalvento::testing::file_bytes;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Returns keys in the order the object iterates them. ordered_json keeps insertion order, so the
// ElementsAre checks below pin the order of the output fields as well as their names; a sorted
// json would lose that.
std::vector<std::string> keys_of(const ordered_json& object) {
  std::vector<std::string> keys;
  for (const auto& item : object.items()) keys.push_back(item.key());
  return keys;
}

class XmlSourcesCommandsTest : public kalvento::testing::CatalogCommandsTest {
 protected:
  XmlSourcesCommandsTest() {
    // Serves each fixture with status 200 under its own file name, so url("truncated.xml") reaches
    // the bytes of that file.
    for (const char* name : {"flat_turkish.xml", "nested_variants.xml", "truncated.xml",
                             "entity_bomb.xml", "no_product.xml"}) {
      feeds_.route({"GET", std::string("/") + name}, {200, file_bytes(feed_fixture(name))});
    }
    // Paths without a route answer 404 with no body; the yok.xml case depends on this.
    feeds_.reply_with(404, "");
    // insert_source writes supplier_id 1 into its rows, so this supplier has to be in place before
    // a test adds a source.
    exec(R"(
      INSERT INTO suppliers (id, name, code, created_at, updated_at)
        VALUES (1, 'Tedarikçi', 'feed', 't', 't');)");
  }

  std::string url(const std::string& name) const { return feeds_.base_url() + "/" + name; }

  // A source row; `location` goes to `source_url` or `file_path` as the type says.
  void insert_source(int id, const std::string& type, const std::optional<std::string>& location,
                     const std::optional<std::string>& node_path = std::nullopt) {
    // Opens its own connection without the create flag, so a missing database raises an error
    // instead of yielding an empty file. It closes when the helper returns, before the test runs
    // its command.
    SQLite::Database db(db_path().string(), SQLite::OPEN_READWRITE);
    SQLite::Statement insert(db, R"(
      INSERT INTO xml_sources (id, supplier_id, name, source_type, source_url, file_path,
                               product_node_path, created_at, updated_at)
        VALUES (?1, 1, 'Kaynak', ?2, ?3, ?4, ?5, 't', 't'))");
    // Upper-case "URL" also counts as a URL here, so such a row gets its address in source_url and
    // a refusal can be put down to the type text alone.
    const bool url_type = type == "url" || type == "URL";
    insert.bind(1, id);
    insert.bind(2, type);
    core::database::bind_optional(insert, url_type ? 3 : 4, location);
    // bind with just an index stores NULL. A "file" row binds its location to ?4 and NULL to ?3; a
    // URL row does the reverse, so at most one of the two columns is filled.
    insert.bind(url_type ? 4 : 3);
    core::database::bind_optional(insert, 5, node_path);
    insert.exec();
  }

  // Leaves out the required flag and default value, so saved mappings take whatever the table
  // gives those columns. The source row must be inserted first.
  void insert_mapping(int source_id, const std::string& path, const std::string& target) {
    SQLite::Database db(db_path().string(), SQLite::OPEN_READWRITE);
    SQLite::Statement insert(db, R"(
      INSERT INTO xml_field_mappings (xml_source_id, source_field_path, target_field, created_at,
                                      updated_at)
        VALUES (?1, ?2, ?3, 't', 't'))");
    insert.bind(1, source_id);
    insert.bind(2, path);
    insert.bind(3, target);
    insert.exec();
  }

  std::vector<std::filesystem::path> cached_feeds() const { return cache_.cached_feeds(); }

  kalvento::testing::CacheHome cache_;
  kalvento::testing::FakeHttpServer feeds_;
};

TEST_F(XmlSourcesCommandsTest, AnalyzesAFeedAtAUrl) {
  EXPECT_EQ(error("analyze_xml_url", request({{"source_url", " \t "}})), "XML URL bos olamaz.");
  // The blank address is refused before a request goes out. This has to stand ahead of the calls
  // below, which do reach the server.
  EXPECT_THAT(feeds_.requests(), IsEmpty());

  // The padding around the address is deliberate: the call succeeds, and the last recorded target,
  // checked further down, is the bare path.
  const ordered_json analysis =
      ok("analyze_xml_url", request({{"source_url", "  " + url("nested_variants.xml") + " "}}));
  EXPECT_THAT(keys_of(analysis),
              ElementsAre("sample_bytes", "suggested_product_node_path", "suggested_variant_mode",
                          "suggested_variant_node_path", "variant_confidence", "confidence",
                          "node_candidates", "field_candidates", "sample_fields"));
  EXPECT_EQ(analysis["suggested_product_node_path"], "/Urunler/Urun");
  EXPECT_EQ(analysis["suggested_variant_mode"], "nested");
  EXPECT_EQ(analysis["suggested_variant_node_path"], "/Urunler/Urun/Varyantlar/Varyant");
  EXPECT_THAT(keys_of(analysis["node_candidates"][0]),
              ElementsAre("path", "count", "depth", "score", "matched_fields"));
  EXPECT_THAT(keys_of(analysis["field_candidates"][0]),
              ElementsAre("path", "name", "repeat_count", "repeats_across_products"));
  EXPECT_THAT(keys_of(analysis["sample_fields"][0]),
              ElementsAre("path", "name", "value", "values", "repeat_count"));
  EXPECT_EQ(feeds_.requests().back().target, "/nested_variants.xml");

  // The server delivers this feed with status 200, so the failure comes from reading the XML, and
  // the message carries the line number.
  EXPECT_EQ(error("analyze_xml_url", request({{"source_url", url("entity_bomb.xml")}})),
            "XML 4. satırda okunamadı: güvenli olmayan ENTITY tanımı");
  EXPECT_EQ(error("analyze_xml_url", request({{"source_url", url("yok.xml")}})),
            "XML sunucusu HTTP 404 Not Found yanıtı verdi.");
  // A feed with no recognisable product node is a successful analysis with a null suggestion, not
  // an error.
  EXPECT_EQ(ok("analyze_xml_url",
               request({{"source_url", url("no_product.xml")}}))["suggested_product_node_path"],
            nullptr);
}

TEST_F(XmlSourcesCommandsTest, AnalyzesASavedSourceByItsType) {
  // Rows 1 and 5 are usable. Row 2 differs from row 5 in the case of its type, and rows 3 and 4
  // lack the location their type needs.
  insert_source(1, "file", feed_fixture("flat_turkish.xml").string());
  insert_source(2, "URL", url("flat_turkish.xml"));
  insert_source(3, "file", std::nullopt);
  insert_source(4, "url", std::nullopt);
  insert_source(5, "url", url("flat_turkish.xml"));
  EXPECT_EQ(ok("analyze_xml_source", {{"sourceId", 1}})["suggested_product_node_path"],
            "/Urunler/Urun");
  EXPECT_EQ(ok("analyze_xml_source", {{"sourceId", 5}})["confidence"], 100);
  // The stored type is matched case-sensitively: row 2 has a working address and is still refused.
  EXPECT_EQ(error("analyze_xml_source", {{"sourceId", 2}}), "Desteklenmeyen XML kaynak tipi.");
  EXPECT_EQ(error("analyze_xml_source", {{"sourceId", 3}}), "XML kaynak dosya yolu bulunamadi.");
  EXPECT_EQ(error("analyze_xml_source", {{"sourceId", 4}}), "XML kaynak URL bilgisi bulunamadi.");
  EXPECT_EQ(error("analyze_xml_source", {{"sourceId", 99}}),
            "no rows returned by a query that expected to return at least one row");
  // Source 1 was inserted without a node path and its analysis above did suggest one, so a NULL
  // here shows the suggestion was not saved.
  EXPECT_EQ(row("SELECT product_node_path IS NULL FROM xml_sources WHERE id = 1"), "1")
      << "an analysis writes nothing";
}

TEST_F(XmlSourcesCommandsTest, SimulatesASavedSourceWithItsMappings) {
  const auto many = cache_.path() / "many.xml";
  {
    // The inner scope closes the stream, which flushes the feed to disk before a command reads it.
    // Its 30 products exceed the largest expected count, 20, so the counts below come from the
    // limit and not from the feed running out.
    std::ofstream feed(many);
    feed << "<Urunler>";
    for (int i = 1; i <= 30; ++i) feed << "<Urun><Ad>Ürün " << i << "</Ad></Urun>";
    feed << "</Urunler>";
  }
  insert_source(1, "file", many.string());
  // Must run before insert_mapping, while the source still has no mappings.
  EXPECT_EQ(error("simulate_xml_source", request({{"xml_source_id", 1}})),
            "Simülasyon için önce alan eşleştirmesi yapılmalıdır.");
  insert_mapping(1, "/Urunler/Urun/Ad", "name");
  // Pairs of requested limit and expected product count. A missing limit gives 5, 0 is raised to
  // 1, 3 is kept, and 100 is cut to 20.
  const std::pair<json, std::size_t> limits[] = {{nullptr, 5}, {0, 1}, {3, 3}, {100, 20}};
  for (const auto& [limit, count] : limits) {
    json record = {{"xml_source_id", 1}};
    // Null in the table means the key is left out; an explicit null is sent separately after the
    // loop and gives the same 5.
    if (!limit.is_null()) record["limit"] = limit;
    const ordered_json simulation = ok("simulate_xml_source", request(record));
    EXPECT_EQ(simulation["products"].size(), count) << limit;
    // The source row stores no node path, so this one was worked out from the feed.
    EXPECT_EQ(simulation["product_node_path"], "/Urunler/Urun");
  }
  EXPECT_EQ(
      ok("simulate_xml_source", request({{"xml_source_id", 1}, {"limit", nullptr}}))["products"]
          .size(),
      5u);
  // Negative and fractional limits are rejected with a message naming the field, unlike 0 and 100,
  // which are clamped.
  EXPECT_THAT(error("simulate_xml_source", request({{"xml_source_id", 1}, {"limit", -1}})),
              HasSubstr("limit"));
  EXPECT_THAT(error("simulate_xml_source", request({{"xml_source_id", 1}, {"limit", 1.5}})),
              HasSubstr("limit"));
  EXPECT_EQ(error("simulate_xml_source", request({{"xml_source_id", 7}})),
            "no rows returned by a query that expected to return at least one row");
}

TEST_F(XmlSourcesCommandsTest, SimulatesAnUnsavedTemplateOnAFeedUrl) {
  // The currency mapping carries the default value TRY, which the variant dump below expects. No
  // mapping targets sku, group_code or the option fields, though the result fills them.
  const json mappings = json::array({
      {{"source_field_path", "/Urunler/Urun/UrunAdi"},
       {"target_field", "name"},
       {"is_required", true}},
      {{"source_field_path", "/Urunler/Urun/UrunKodu"},
       {"target_field", "external_product_code"},
       {"is_required", false}},
      {{"source_field_path", "/Urunler/Urun/Resim"},
       {"target_field", "image_url"},
       {"is_required", false}},
      {{"source_field_path", "/Urunler/Urun/Varyantlar/Varyant/Barkod"},
       {"target_field", "barcode"},
       {"is_required", false}},
      {{"source_field_path", "/Urunler/Urun/Varyantlar/Varyant/Fiyat"},
       {"target_field", "sale_price"},
       {"is_required", false}},
      {{"source_field_path", ""},
       {"target_field", "currency"},
       {"default_value", "TRY"},
       {"is_required", false}},
  });
  const ordered_json simulation =
      ok("simulate_xml_template", request({{"source_url", " " + url("nested_variants.xml")},
                                           {"product_node_path", " /Urunler/Urun "},
                                           {"mappings", mappings}}));
  EXPECT_THAT(keys_of(simulation),
              ElementsAre("product_node_path", "variant_node_path", "products", "warnings"));
  EXPECT_EQ(simulation["product_node_path"], "/Urunler/Urun");
  // The request names no variant path, so the simulation found it in the feed.
  EXPECT_EQ(simulation["variant_node_path"], "/Urunler/Urun/Varyantlar/Varyant");
  EXPECT_EQ(simulation["warnings"], json::array());
  ASSERT_EQ(simulation["products"].size(), 2u);
  const ordered_json& product = simulation["products"][0];
  EXPECT_THAT(keys_of(product),
              ElementsAre("name", "brand", "category_path", "external_product_code", "group_code",
                          "description", "images", "variants", "warnings"));
  EXPECT_EQ(product["group_code"], "NV-100");
  EXPECT_EQ(product["images"], json::array({"https://cdn.tedarikci.example/nv-100.jpg"}));
  ASSERT_EQ(product["variants"].size(), 2u);
  // Comparing the dumped text pins key order, explicit nulls and number form, such as 149.9. The
  // sku repeats the barcode, and the image is the one listed for the product.
  EXPECT_EQ(
      product["variants"][0].dump(),
      R"({"external_variant_code":null,"sku":"8691111111111","barcode":"8691111111111",)"
      R"("option_1_name":"Renk","option_1_value":"Kırmızı","option_2_name":"Beden",)"
      R"("option_2_value":"M","option_3_name":null,"option_3_value":null,)"
      R"("stock_quantity":4,"sale_price":149.9,"purchase_price":null,"currency":"TRY",)"
      R"("tax_rate":null,"desi":null,"image_url":"https://cdn.tedarikci.example/nv-100.jpg"})");
  // The first of the two variants costs 149.9, so this warning stems from the second. It belongs
  // to the product; the top-level warnings stay empty.
  EXPECT_EQ(product["warnings"], json::array({"Bazı varyantlarda satış fiyatı boş veya sıfır."}));
  EXPECT_EQ(simulation["products"][1]["variants"][0]["sale_price"], 399.0);

  // A feed that breaks off midway still succeeds: the products read so far are returned and the
  // parse failure becomes a top-level warning. The limit of 10 is above the 2 products expected,
  // so it is not what shortens the list.
  const ordered_json truncated =
      ok("simulate_xml_template",
         request({{"source_url", url("truncated.xml")},
                  {"product_node_path", "/Urunler/Urun"},
                  {"mappings", json::array({{{"source_field_path", "/Urunler/Urun/Ad"},
                                             {"target_field", "name"},
                                             {"is_required", false}}})},
                  {"limit", 10}}));
  EXPECT_EQ(truncated["products"].size(), 2u);
  EXPECT_EQ(truncated["warnings"],
            json::array({"XML 6. satırda okunamadı: 'Ad' öğesi kapanmadan belge bitti"}));
  // Name is the sole mapped field, so image, price, SKU and barcode are all missing and each gap
  // shows up in the product's own warnings.
  EXPECT_EQ(
      truncated["products"][0]["warnings"],
      json::array({"Ürün görseli bulunamadı.", "Bazı varyantlarda satış fiyatı boş veya sıfır.",
                   "Bazı varyantlarda SKU ve barkod birlikte boş."}));
  // Both simulations above fetched their feed by URL, and neither leaves a file in the cache.
  EXPECT_THAT(cached_feeds(), IsEmpty());
}

TEST_F(XmlSourcesCommandsTest, ATemplateIsCheckedBeforeTheFeedIsRead) {
  // A valid mapping, so the blank-address case can fail on its address alone and the
  // unmatched-path call at the end gets past the checks.
  const json usable = json::array({{{"source_field_path", "/Urunler/Urun/Ad"},
                                    {"target_field", "name"},
                                    {"is_required", false}}});
  // The second case has both a blank node path and the unsupported target "SKU", and expects the
  // path message, which fixes the order of those two checks. The third repeats it with a good path
  // to reach the target check. In the last, a blank source path with no default value does not
  // count as a mapping.
  const struct {
    json record;
    const char* failure;
  } cases[] = {
      {{{"source_url", " "}, {"product_node_path", "/U"}, {"mappings", usable}},
       "XML URL bos olamaz."},
      {{{"source_url", url("flat_turkish.xml")},
        {"product_node_path", "  "},
        {"mappings",
         json::array(
             {{{"source_field_path", "x"}, {"target_field", "SKU"}, {"is_required", false}}})}},
       "Ürün node path bos olamaz."},
      {{{"source_url", url("flat_turkish.xml")},
        {"product_node_path", "/Urunler/Urun"},
        {"mappings",
         json::array(
             {{{"source_field_path", "x"}, {"target_field", "SKU"}, {"is_required", false}}})}},
       "Desteklenmeyen hedef alan: SKU"},
      {{{"source_url", url("flat_turkish.xml")},
        {"product_node_path", "/Urunler/Urun"},
        {"mappings",
         json::array(
             {{{"source_field_path", " "}, {"target_field", "name"}, {"is_required", false}}})}},
       "Simülasyon için en az bir alan eşleştirmesi gerekir."},
  };
  for (const auto& c : cases)
    EXPECT_EQ(error("simulate_xml_template", request(c.record)), c.failure);
  // Must stay ahead of the next call, which does fetch the feed. Until here, no rejected template
  // has caused a request.
  EXPECT_THAT(feeds_.requests(), IsEmpty());

  // A well-formed path that matches nothing is not an error: the product list is empty and a
  // warning says why.
  const ordered_json nothing =
      ok("simulate_xml_template", request({{"source_url", url("flat_turkish.xml")},
                                           {"product_node_path", "/Urunler/Yok"},
                                           {"mappings", usable}}));
  EXPECT_EQ(nothing["products"], json::array());
  EXPECT_EQ(nothing["warnings"],
            json::array({"Seçilen ürün node path ile örnek ürün bulunamadı."}));
}

}  // namespace
}  // namespace kalvento::commands
