/*
 * Drives the XML catalog commands against a temporary feed file and a seeded database. Analysis
 * reads the feed and proposes local categories, brands and options for its texts; a save stores
 * the decisions, relinks the stored products and answers with a new analysis plus a summary. The
 * health report tests insert product rows directly, since that report is about stored products.
 * The fixture sets up source 1 and an empty feed before each test; a test then writes its own feed
 * or rows, calls a command and compares JSON columns or table rows.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "commands/xml_sources.h"
#include "support/catalog_commands.h"
#include "support/json_columns.h"
#include "support/temp_dir.h"

namespace kalvento::commands {
namespace {

using kalvento::testing::column;
using kalvento::testing::keys_of;
using ::testing::ElementsAre;
using Texts = std::vector<std::string>;

// Answer to a catalog write from a profile that reads another profile's main catalog. It says that
// product, XML, brand, category and option data can be edited only in the main catalog profile.
constexpr const char* kOwnerText =
    "Bu profil ana katalogdan ürün kullanıyor. Ürün, XML, marka, kategori ve seçenek ana "
    "verileri sadece ana katalog profilinde düzenlenebilir.";

// "p1 p2 … pN" from `first` to `last`: texts whose word overlap gives a chosen score.
std::string words(const std::string& prefix, int first, int last) {
  // words("p", 2, 4) gives "p2 p3 p4", and a first above last gives an empty text. The scores
  // expected from these texts fit shared words over distinct words: k1 to k10 against k1 to k9
  // shares 9 of 10 and scores 90.
  std::string text;
  for (int i = first; i <= last; ++i)
    text += (text.empty() ? "" : " ") + prefix + std::to_string(i);
  return text;
}

// One product element of the test feed: a name, a brand, a category and nested variants, each
// given as "sku|colour|size".
std::string product(const std::string& brand, const std::string& category,
                    const Texts& variants = {}) {
  // The texts go in unescaped. The ">" of a category path is legal in XML text, but a "<" or "&"
  // would make the feed malformed.
  std::string xml =
      "<Urun><Ad>Ürün</Ad><Marka>" + brand + "</Marka><Kategori>" + category + "</Kategori>";
  // Without variants the whole element is left out, so such a product adds nothing to the option
  // counts.
  if (!variants.empty()) {
    xml += "<Varyantlar>";
    for (const std::string& variant : variants) {
      // Both bars must be present. For "A|Mavi|S" they sit at 1 and 6, so the SKU is the one byte
      // before 1, the colour is the 4 bytes from 2, and the size starts at 7.
      const auto first = variant.find('|');
      const auto second = variant.find('|', first + 1);
      xml += "<Varyant><Sku>" + variant.substr(0, first) + "</Sku><Renk>" +
             variant.substr(first + 1, second - first - 1) + "</Renk><Beden>" +
             variant.substr(second + 1) + "</Beden></Varyant>";
    }
    xml += "</Varyantlar>";
  }
  return xml + "</Urun>";
}

// Feed source 1: a file feed with a stored product node and a field template for names, brands,
// categories and nested variants with two options; an empty option dictionary.
class XmlCatalogCommandsTest : public kalvento::testing::CatalogCommandsTest {
 protected:
  XmlCatalogCommandsTest() {
    // Later inserts and requests name supplier 1 and source 1, so these ids are fixed here. The
    // template maps two option values but no option names; the names the tests expect, Renk and
    // Beden, are the last elements of those two paths. The paths repeat the element names written
    // by product(), so renaming one there means changing it here too.
    exec(R"(
      INSERT INTO suppliers (id, name, created_at, updated_at) VALUES (1, 'Tedarikçi', 't', 't');
      INSERT INTO xml_sources (id, supplier_id, name, source_type, file_path, product_node_path,
                               created_at, updated_at)
        VALUES (1, 1, 'Besleme', 'file', ')" +
         feed_path() + R"(', '/Urunler/Urun', 't', 't');
      INSERT INTO xml_field_mappings (xml_source_id, source_field_path, target_field, created_at,
                                      updated_at)
        VALUES (1, '/Urunler/Urun/Ad', 'name', 't', 't'),
               (1, '/Urunler/Urun/Marka', 'brand', 't', 't'),
               (1, '/Urunler/Urun/Kategori', 'category_path', 't', 't'),
               (1, '/Urunler/Urun/Varyantlar/Varyant/Sku', 'sku', 't', 't'),
               (1, '/Urunler/Urun/Varyantlar/Varyant/Renk', 'option_1_value', 't', 't'),
               (1, '/Urunler/Urun/Varyantlar/Varyant/Beden', 'option_2_value', 't', 't');
      -- Without the seeded options, each test's dictionary is what it inserts.
      DELETE FROM local_option_values;
      DELETE FROM local_options;)");
    // Leaves a well-formed feed without products, so a test that is about stored rows can call a
    // save without writing a feed of its own.
    write_feed({});
  }

  // Used by the constructor's SQL as well as by the writers, so the stored path and the written
  // file agree. The SQL puts it between single quotes, so the path must not contain one.
  std::string feed_path() const { return (dir_.path() / "feed.xml").string(); }

  // Opening the stream truncates the file, so a call replaces the whole feed. The stream closes on
  // return, which flushes the text before a command reads it.
  void write_feed(const Texts& products) const {
    std::ofstream feed(feed_path());
    feed << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Urunler>";
    for (const std::string& xml : products) feed << xml << "\n";
    feed << "</Urunler>\n";
  }

  ordered_json analyze() {
    return ok("analyze_xml_catalog_matches", request({{"xml_source_id", 1}}));
  }

  // The three lists are the full set of decisions, not a change to the stored ones: a decision
  // left out of them is dropped.
  ordered_json save(json categories, json brands, json options) {
    return ok("save_xml_catalog_mappings", request({{"xml_source_id", 1},
                                                    {"categories", std::move(categories)},
                                                    {"brands", std::move(brands)},
                                                    {"options", std::move(options)}}));
  }

  // A product of source 1 with its texts, without links.
  void insert_feed_product(int id, const std::string& brand, const std::string& category) {
    // The texts are stored as given, outer spaces included, because the relinking test depends on
    // them. They are pasted into the SQL, so they must not contain a single quote.
    exec(
        "INSERT INTO products (id, supplier_id, xml_source_id, name, brand, category_path, "
        "created_at, updated_at) VALUES (" +
        std::to_string(id) + ", 1, 1, 'Ürün', '" + brand + "', '" + category + "', 't', 't')");
  }

  // target_id is a json so that a caller can pass either a number or nullptr, which becomes JSON
  // null. The product_count sent here is a constant that no expectation compares.
  static json decision(const std::string& value, json target_id, bool create_new, int score = 0) {
    return {{"source_value", value},
            {"target_id", std::move(target_id)},
            {"create_new", create_new},
            {"score", score},
            {"product_count", 1}};
  }

 private:
  // Constructed before the constructor body runs, which already calls feed_path() and
  // write_feed().
  kalvento::testing::TempDir dir_;
};

TEST_F(XmlCatalogCommandsTest, CountsCategoriesAndBrandsPerProductAndOptionsPerVariant) {
  // Three products carry four variants, so counting per product and per variant gives different
  // numbers. The padded and the plain "Kadın > Elbise" have to meet after trimming, and the blank
  // brand has to yield no item.
  write_feed({
      product("Çağ", " Kadın > Elbise ", {"E-S|Kırmızı|S", "E-M|Kırmızı|M", "E-L|Kırmızı|L"}),
      product("çağ", "Kadın > Elbise", {"G-S|Mavi|S"}),
      product("  ", "Erkek > Gömlek"),
  });
  const ordered_json preparation = analyze();
  // ElementsAre checks the order as well as the names, so moving a key within the answer fails
  // here.
  EXPECT_THAT(keys_of(preparation),
              ElementsAre("categories", "brands", "options", "apply_summary"));
  // Null after a plain analysis; a save fills it in.
  EXPECT_EQ(preparation["apply_summary"], nullptr);

  const ordered_json& categories = preparation["categories"];
  EXPECT_THAT(keys_of(categories[0]),
              ElementsAre("source_value", "product_count", "matched_id", "matched_label", "score",
                          "will_create_new", "is_saved", "suggestions"));
  EXPECT_EQ(column(categories, "source_value"), (Texts{"Kadın > Elbise", "Erkek > Gömlek"}));
  // The three variants of the first product count once for its category, so "Kadın > Elbise" has 2
  // and not 4.
  EXPECT_EQ(column(categories, "product_count"), (Texts{"2", "1"}));
  EXPECT_EQ(column(categories, "will_create_new"), (Texts{"true", "true"}));
  // In UTF-8, Ç is C3 87 and ç is C3 A7, so the capital comes first.
  EXPECT_EQ(column(preparation["brands"], "source_value"), (Texts{"Çağ", "çağ"}))
      << "letter case keeps two items; equal counts go in byte order";
  EXPECT_EQ(column(preparation["brands"], "product_count"), (Texts{"1", "1"}));

  const ordered_json& options = preparation["options"];
  EXPECT_THAT(keys_of(options[0]),
              ElementsAre("source_name", "usage_count", "matched_id", "matched_label", "score",
                          "will_create_new", "is_saved", "rejected", "suggestions", "values"));
  // Both options occur on 3 + 1 = 4 variants, so the tie is settled by name and Beden takes index
  // 0 in the checks below.
  EXPECT_EQ(column(options, "source_name"), (Texts{"Beden", "Renk"}));
  EXPECT_EQ(column(options, "usage_count"), (Texts{"4", "4"}));
  EXPECT_EQ(column(options[1]["values"], "source_value"), (Texts{"Kırmızı", "Mavi"}));
  EXPECT_EQ(column(options[1]["values"], "product_count"), (Texts{"3", "1"}));
  // S occurs on E-S and G-S and leads with 2; L and M occur once each and go in byte order.
  EXPECT_EQ(column(options[0]["values"], "source_value"), (Texts{"S", "L", "M"}));
  EXPECT_EQ(column(options[0]["values"], "will_create_new"), (Texts{"true", "true", "true"}));
  EXPECT_EQ(options[0]["values"][0]["suggestions"], json::array())
      << "an option not proposed has no value candidates";
}

TEST_F(XmlCatalogCommandsTest, ProposesFromTheThresholdsAndStoredDecisionsWin) {
  // Brand 11 shares q1, q2 and q3 with the feed's q1 to q4, out of five distinct words: 3/5 is 60.
  // Brand 12 shares 10 of 17 with r1 to r13, which rounds to 59. Its normalized name is a lone
  // letter, so the 59 has to come from the name itself.
  exec(
      "INSERT INTO local_brands (id, name, normalized_name, created_at, updated_at) VALUES "
      "(11, 'q1 q2 q3 q5', 'q1 q2 q3 q5', 't', 't'), "
      "(12, '" +
      words("r", 1, 10) + " " + words("x", 1, 4) + "', 'r', 't', 't')");
  // Against the feed these paths give 9/10 = 90, 8/9 = 89 after rounding, and 19/20 = 95. The
  // first two stand on either side of the proposing threshold; the third clears it and is there to
  // be overruled by a stored decision.
  exec(
      "INSERT INTO local_categories (id, name, full_path, normalized_path, created_at, "
      "updated_at) VALUES "
      "(21, 'c90', '" +
      words("k", 1, 9) +
      "', 'k', 't', 't'), "
      "(22, 'c89', '" +
      words("m", 1, 8) +
      "', 'm', 't', 't'), "
      "(23, 'c95', '" +
      words("s", 1, 19) + "', 's', 't', 't')");
  // A create decision stored for the 95 category, under another spelling of its value.
  exec(
      "INSERT INTO xml_catalog_mappings (xml_source_id, mapping_type, source_value, create_new, "
      "created_at, updated_at) VALUES (1, 'category', '" +
      words("S", 1, 20) + "', 1, 't', 't')");
  // Each text occurs once, so the counts tie and the lists come in byte order, with the capital Y
  // before q and r. The positions in the expectations rest on that.
  write_feed({
      product("q1 q2 q3 q4", words("k", 1, 10)),
      product(words("r", 1, 13), words("m", 1, 9)),
      product("Yeni Marka", words("s", 1, 20)),
  });
  const ordered_json preparation = analyze();

  const ordered_json& brands = preparation["brands"];
  EXPECT_EQ(column(brands, "source_value"),
            (Texts{"Yeni Marka", "q1 q2 q3 q4", words("r", 1, 13)}));
  EXPECT_EQ(column(brands, "score"), (Texts{"0", "60", "59"}));
  // 60 is enough for a brand proposal and 59 is not: below the threshold the item has no match and
  // turns to creating a new brand.
  EXPECT_EQ(column(brands, "matched_id"), (Texts{"null", "11", "null"}));
  EXPECT_EQ(column(brands, "will_create_new"), (Texts{"true", "false", "true"}));
  // The near miss is still offered as a suggestion, so it can be chosen by hand.
  EXPECT_EQ(brands[2]["suggestions"].dump(), R"([{"id":12,"label":")" + words("r", 1, 10) + " " +
                                                 words("x", 1, 4) + R"(","score":59}])");

  const ordered_json& categories = preparation["categories"];
  EXPECT_EQ(column(categories, "source_value"),
            (Texts{words("k", 1, 10), words("m", 1, 9), words("s", 1, 20)}));
  EXPECT_EQ(column(categories, "score"), (Texts{"90", "89", "95"}));
  // A category needs 90 where a brand needs 60. The third one has 95 and still no match, because
  // the stored decision to create goes before the proposal; its score is reported all the same.
  EXPECT_EQ(column(categories, "matched_id"), (Texts{"21", "null", "null"}));
  // The label is the category's full path, not its short name c90.
  EXPECT_EQ(column(categories, "matched_label"), (Texts{words("k", 1, 9), "null", "null"}));
  EXPECT_EQ(column(categories, "will_create_new"), (Texts{"false", "true", "true"}));
  // The decision is stored for S1 to S20 and the feed says s1 to s20, so the lookup of stored
  // decisions passes over letter case.
  EXPECT_EQ(column(categories, "is_saved"), (Texts{"false", "false", "true"}));
}

TEST_F(XmlCatalogCommandsTest, ARejectedOptionThatAlsoMatchesStaysProposed) {
  // The rejection is stored as RENK and the local option as Renk; the feed's element has to meet
  // both at once.
  exec(R"(
    INSERT INTO local_options (id, name, normalized_name, created_at, updated_at)
      VALUES (5, 'Renk', 'renk', 't', 't');
    INSERT INTO local_option_values (option_id, value, normalized_value, created_at, updated_at)
      VALUES (5, 'Kırmızı', 'kirmizi', 't', 't'), (5, 'Lacivert', 'lacivert', 't', 't');
    INSERT INTO xml_rejected_options (xml_source_id, option_name, normalized_option_name,
                                      created_at, updated_at)
      VALUES (1, 'RENK', 'renk', 't', 't');)");
  write_feed({product("Marka", "Kategori", {"A|KIRMIZI|S", "B|Mavi|S"})});
  const ordered_json options = analyze()["options"];
  ASSERT_EQ(column(options, "source_name"), (Texts{"Beden", "Renk"}));
  const ordered_json& colour = options[1];
  EXPECT_EQ(colour["matched_id"], 5);
  EXPECT_EQ(colour["score"], 100);
  EXPECT_EQ(colour["rejected"], true);
  // The stored rejection counts as a saved decision for the option itself, while its values keep
  // is_saved false below.
  EXPECT_EQ(colour["is_saved"], true);
  // The match holds in spite of the rejection, so the option is not offered for creation either.
  EXPECT_EQ(colour["will_create_new"], false);
  EXPECT_EQ(column(colour["values"], "source_value"), (Texts{"KIRMIZI", "Mavi"}));
  // KIRMIZI meets Kırmızı across letter case and the dotless ı. Mavi gets no match although the
  // option also holds Lacivert.
  EXPECT_EQ(column(colour["values"], "matched_label"), (Texts{"Kırmızı", "null"}));
  EXPECT_EQ(column(colour["values"], "is_saved"), (Texts{"false", "false"}));
  // The rejection of one option leaves the other option of the same variants untouched.
  EXPECT_EQ(options[0]["rejected"], false);
  EXPECT_EQ(options[0]["is_saved"], false);
}

TEST_F(XmlCatalogCommandsTest, AnalysisNeedsATemplateAndAProductNode) {
  // The feed and its stored node path are still in place, so the missing template alone causes
  // this refusal.
  exec("DELETE FROM xml_field_mappings");
  EXPECT_EQ(error("analyze_xml_catalog_matches", request({{"xml_source_id", 1}})),
            "Katalog eşleştirmesi için önce alan eşleştirmesi yapılmalıdır.");
  exec(
      "INSERT INTO xml_field_mappings (xml_source_id, source_field_path, target_field, "
      "created_at, updated_at) VALUES (1, '/Bilgi/Ad', 'name', 't', 't')");
  // A blank path counts as no stored node, which leaves the command to look for a product node in
  // the feed.
  exec("UPDATE xml_sources SET product_node_path = ' '");
  // The root has a single text child and nothing that repeats, so no element is taken for a
  // product. The temporary stream closes at the end of the statement, so the file is complete
  // before the call.
  std::ofstream(feed_path()) << "<Bilgi><Tedarikci>Örnek</Tedarikci></Bilgi>";
  EXPECT_EQ(error("analyze_xml_catalog_matches", request({{"xml_source_id", 1}})),
            "XML içinde ürün node adayı bulunamadı.");
  // An unknown source is answered with the text of the failed query, not with a Turkish one.
  EXPECT_EQ(error("analyze_xml_catalog_matches", request({{"xml_source_id", 9}})),
            "no rows returned by a query that expected to return at least one row");
}

TEST_F(XmlCatalogCommandsTest, ASaveReplacesEveryDecisionAndRelinksByAsciiCase) {
  // The rejection of Eski is there to be replaced: it must be gone after the save.
  exec(R"(
    INSERT INTO local_brands (id, name, normalized_name, created_at, updated_at)
      VALUES (7, 'Nike', 'nike', 't', 't');
    INSERT INTO xml_rejected_options (xml_source_id, option_name, normalized_option_name,
                                      created_at, updated_at)
      VALUES (1, 'Eski', 'eski', 't', 't');)");
  write_feed({product("nike", "Giyim/Kadın"), product("inci", "Giyim/Kadın")});
  // These rows vary outer spaces, ASCII case and Turkish letters around the decided texts. The
  // brand of product 4 has no decision at all, and that of product 3 starts with İ where the
  // decision says inci.
  insert_feed_product(1, "nike ", "giyim/kadın");
  insert_feed_product(2, "NIKE", "GİYİM/Kadın");
  insert_feed_product(3, "İnci", "GIYIM/Kadın");
  insert_feed_product(4, "Adidas", "Giyim/Kadın ");

  // The category has neither a target nor create_new and is stored as a create decision. Among the
  // options, the blank name is dropped, which leaves 2 in options_saved. Kırmızı is trimmed and
  // created; Mavi has an id and no create flag, so it adds no row; Yeşil has a label without an id
  // and is created. Desen is both rejected and marked for creation, and the rejection wins: its
  // name goes to the rejected options and its value is not added.
  const ordered_json saved = save(
      json::array({decision(" Giyim/Kadın ", nullptr, false)}),
      json::array({decision("nike", 7, false, 80), decision("inci", nullptr, true)}),
      json::array(
          {{{"source_name", " "}, {"create_new", true}, {"values", json::array()}},
           {{"source_name", "Renk"},
            {"create_new", true},
            {"values",
             json::array({{{"source_value", " Kırmızı "}, {"create_new", true}},
                          {{"source_value", "Mavi"}, {"matched_id", 99}, {"create_new", false}},
                          {{"source_value", "Yeşil"},
                           {"matched_label", "Yeşil"},
                           {"create_new", false}}})}},
           {{"source_name", "Desen"},
            {"rejected", true},
            {"create_new", true},
            {"values", json::array({{{"source_value", "Çizgili"}, {"create_new", true}}})}}}));
  // The category reaches products 1, 3 and 4, and the brand products 1 and 2. The total is the sum
  // 3 + 2, so product 1 counts twice.
  EXPECT_EQ(
      saved["apply_summary"].dump(),
      R"({"category_products_updated":3,"brand_products_updated":2,)"
      R"("total_products_updated":5,"categories_saved":1,"brands_saved":2,"options_saved":2})");
  // A create decision keeps NULL as its target even though the category exists after the save.
  EXPECT_EQ(rows("SELECT mapping_type, source_value, target_id, target_label, create_new, score "
                 "FROM xml_catalog_mappings ORDER BY id"),
            (Texts{"category|Giyim/Kadın|NULL|NULL|1|0", "brand|nike|7|NULL|0|80",
                   "brand|inci|NULL|NULL|1|0"}));
  // A relinked product takes over the local spelling: "Giyim/Kadın" becomes "Giyim > Kadın" and
  // "NIKE" becomes "Nike". A text that found no link stays as it was.
  EXPECT_EQ(rows("SELECT id, local_category_id IS NOT NULL, category_path, local_brand_id, brand "
                 "FROM products ORDER BY id"),
            (Texts{"1|1|Giyim > Kadın|7|Nike", "2|0|GİYİM/Kadın|7|Nike",
                   "3|1|Giyim > Kadın|NULL|İnci", "4|1|Giyim > Kadın|NULL|Adidas"}))
      << "trimmed and ASCII letters folded: GIYIM is giyim, GİYİM and İnci are not";
  EXPECT_EQ(rows("SELECT option_name FROM xml_rejected_options"), (Texts{"Desen"}));
  EXPECT_EQ(rows("SELECT o.name, v.value FROM local_option_values v JOIN local_options o "
                 "ON o.id = v.option_id ORDER BY v.id"),
            (Texts{"Renk|Kırmızı", "Renk|Yeşil"}));
  // The answer holds an analysis made after the write, so both brands of the feed already show as
  // saved.
  EXPECT_EQ(column(saved["brands"], "is_saved"), (Texts{"true", "true"}));

  // Three empty lists are a valid save. They clear the stored mappings and rejections, and the
  // feed's brands count as undecided again.
  const ordered_json cleared = save(json::array(), json::array(), json::array());
  EXPECT_EQ(cleared["apply_summary"]["total_products_updated"], 0);
  EXPECT_EQ(cleared["apply_summary"]["brands_saved"], 0);
  EXPECT_EQ(row("SELECT COUNT(*) FROM xml_catalog_mappings"), "0");
  EXPECT_EQ(row("SELECT COUNT(*) FROM xml_rejected_options"), "0");
  EXPECT_EQ(column(cleared["brands"], "is_saved"), (Texts{"false", "false"}));
}

TEST_F(XmlCatalogCommandsTest, ADuplicateValueRollsTheWholeSaveBack) {
  // Replacing the decisions removes this row, so finding it after the failed save shows that the
  // removal was undone too.
  exec(R"(
    INSERT INTO xml_catalog_mappings (xml_source_id, mapping_type, source_value, create_new,
                                      created_at, updated_at)
      VALUES (1, 'brand', 'Önceki', 1, 't', 't');)");
  insert_feed_product(1, "Marka", "Elbise");
  const json options =
      json::array({{{"source_name", "Renk"}, {"create_new", true}, {"values", json::array()}}});
  // " Elbise " is trimmed to the same value as "Elbise", so the second insert breaks the unique
  // constraint. The brand and option decisions are valid by themselves; they are there to show
  // that nothing of the save survives.
  const std::string text =
      error("save_xml_catalog_mappings",
            request({{"xml_source_id", 1},
                     {"categories", json::array({decision("Elbise", nullptr, true),
                                                 decision(" Elbise ", nullptr, true)})},
                     {"brands", json::array({decision("Marka", nullptr, true)})},
                     {"options", options}}));
  EXPECT_THAT(text, ::testing::HasSubstr("UNIQUE constraint failed"));
  EXPECT_EQ(rows("SELECT source_value FROM xml_catalog_mappings"), (Texts{"Önceki"}));
  EXPECT_EQ(row("SELECT COUNT(*) FROM local_options"), "0");
  EXPECT_EQ(row("SELECT COUNT(*) FROM local_categories"), "0");
  // The table holds one product, so the single row answers for it: its brand link is still NULL.
  EXPECT_EQ(row("SELECT local_brand_id IS NULL FROM products"), "1");

  // This category lacks create_new. The missing key fails the call and is named in the error,
  // rather than being read as false.
  json missing_key = {{"xml_source_id", 1},
                      {"categories", json::array({{{"source_value", "x"}}})},
                      {"brands", json::array()},
                      {"options", json::array()}};
  EXPECT_THAT(error("save_xml_catalog_mappings", request(missing_key)),
              ::testing::HasSubstr("create_new"));
  run_main_catalog_profile();
  // With the list emptied the arguments are well formed, so the refusal comes from the running
  // profile.
  missing_key["categories"] = json::array();
  EXPECT_EQ(error("save_xml_catalog_mappings", request(missing_key)), kOwnerText);
}

TEST_F(XmlCatalogCommandsTest, AChosenTargetGetsTheTrendyolMappingItsCacheKnows) {
  // The cache holds rivals: two Koton brands, and three categories with one path, of which 30 is
  // no leaf. Yerel is cached for marketplace 2 alone. LC Waikiki already has an unapproved mapping
  // to 1, which the save has to overwrite. The normalized name of Çınar Tekstil differs from the
  // cached one, so comparing the two stored columns would miss it.
  exec(R"(
    INSERT INTO local_brands (id, name, normalized_name, created_at, updated_at)
      VALUES (1, 'Koton', 'koton', 't', 't'), (2, 'LC Waikiki', 'lc waikiki', 't', 't'),
             (3, 'Yerel', 'yerel', 't', 't'), (5, 'Çınar Tekstil', 'çınar tekstil', 't', 't');
    INSERT INTO marketplace_brands (marketplace_id, marketplace_brand_id, name, normalized_name)
      VALUES (1, '900', 'KOTON', 'koton'), (1, '120', 'Koton', 'koton'),
             (1, '55', 'LC Waikiki', 'lc waikiki'), (2, '7', 'Yerel', 'yerel'),
             (1, '77', 'ÇINAR TEKSTİL', 'cinar tekstil');
    INSERT INTO brand_mappings (marketplace_id, source_brand, marketplace_brand_id,
                                confidence_score, is_approved, created_at, updated_at)
      VALUES (1, 'LC Waikiki', '1', 0.5, 0, 't', 't');
    INSERT INTO local_categories (id, name, full_path, normalized_path, created_at, updated_at)
      VALUES (4, 'Elbise', 'Kadın > Elbise', 'kadin elbise', 't', 't');
    INSERT INTO marketplace_categories (marketplace_id, marketplace_category_id, name, full_path,
                                        is_leaf)
      VALUES (1, '30', 'Elbise', 'Kadın > Elbise', 0), (1, '41', 'Elbise', 'Kadın > Elbise', 1),
             (1, '40', 'Elbise', 'Kadın > Elbise', 1);)");
  // The feed values, such as lcw, differ from the local texts, and the marketplace mappings are
  // filed under the local ones. The feed itself is still empty, which does not stop a save.
  save(json::array({decision("kadin elbise", 4, false, 100)}),
       json::array({decision("koton", 1, false, 140), decision("lcw", 2, false, -5),
                    decision("yerel", 3, false, 70), decision("cinar tekstil", 5, false, 100)}),
       json::array());
  // 30 is the smallest id but no leaf; of 40 and 41, 40 wins although 41 was inserted first.
  EXPECT_EQ(rows("SELECT marketplace_id, source_category_path, marketplace_category_id, is_active "
                 "FROM category_mappings"),
            (Texts{"1|Kadın > Elbise|40|1"}))
      << "leaf categories first, then the smallest id as text";
  // Scores become fractions of 1: 140 is held to 100 and gives 1.0, and -5 is held to 0 and gives
  // 0.0. The old LC Waikiki row now points to 55 and is approved.
  EXPECT_EQ(rows("SELECT source_brand, marketplace_brand_id, confidence_score, is_approved "
                 "FROM brand_mappings ORDER BY source_brand"),
            (Texts{"Koton|120|1.0|1", "LC Waikiki|55|0.0|1", "Çınar Tekstil|77|1.0|1"}))
      << "the exact name first; a score past 100 or below 0 is held to the scale; no Trendyol "
         "counterpart, no row; a local brand meets the cached ones under its name's matching key";
}

TEST_F(XmlCatalogCommandsTest, TheHealthReportCountsRatesAndListsTheProblems) {
  // Products 2, 3 and 4 miss a local link, and 3, 4 and 5 an image; the variants of product 6
  // carry the price, stock and barcode gaps. Of the two brand mappings, the one for Kiğılı is not
  // approved.
  exec(R"(
    INSERT INTO local_categories (id, name, full_path, normalized_path, created_at, updated_at)
      VALUES (1, 'Elbise', 'Kadın > Elbise', 'kadin elbise', 't', 't'),
             (2, 'Abiye Elbise', 'Abiye Elbise', 'abiye elbise', 't', 't');
    INSERT INTO local_brands (id, name, normalized_name, created_at, updated_at)
      VALUES (1, 'Koton', 'koton', 't', 't'), (2, 'Kiğılı', 'kigili', 't', 't');
    INSERT INTO category_mappings (marketplace_id, source_category_path, marketplace_category_id,
                                   created_at, updated_at)
      VALUES (1, 'Mapped', '10', 't', 't');
    INSERT INTO brand_mappings (marketplace_id, source_brand, marketplace_brand_id, is_approved,
                                created_at, updated_at)
      VALUES (1, 'Koton', '5', 1, 't', 't'), (1, 'Kiğılı', '6', 0, 't', 't');
    INSERT INTO products (id, supplier_id, xml_source_id, name, brand, category_path,
                          local_category_id, local_brand_id, created_at, updated_at)
      VALUES (1, 1, 1, 'Tam', 'Koton', ' Mapped ', 1, 1, 't', 't'),
             (2, 1, 1, 'Kategorisiz', 'Koton', NULL, NULL, 1, 't', 't'),
             (3, 1, 1, 'Boş kategori', 'Kiğılı', '  ', NULL, 2, 't', 't'),
             (4, 1, 1, 'Markasız', NULL, ' mapped', 1, NULL, 't', 't'),
             (5, 1, 1, 'Görselsiz', 'Koton', 'Elbise', 1, 1, 't', 't'),
             (6, 1, 1, 'Varyantlı', 'Koton', 'Elbise', 1, 1, 't', 't'),
             (7, 1, 1, 'Varyantsız', 'Koton', 'Kadın > Elbise > Mini', 1, 1, 't', 't');
    INSERT INTO product_images (product_id, image_url, created_at)
      VALUES (1, 'a', 't'), (2, 'b', 't'), (6, 'c', 't'), (7, 'd', 't');
    INSERT INTO product_variants (product_id, sku, barcode, sale_price, stock_quantity,
                                  created_at, updated_at)
      VALUES (1, 'T-1', '869', 10, 0, 't', 't'),
             (6, 'V-1', '   ', 10, -1, 't', 't'),
             (6, 'V-2', '870', 0, 3, 't', 't'),
             (6, 'V-3', NULL, NULL, 3, 't', 't');)");
  const ordered_json report = ok("get_xml_source_health_report", request({{"xml_source_id", 1}}));
  EXPECT_THAT(keys_of(report),
              ElementsAre("xml_source_id", "product_count", "variant_count", "category_ready_count",
                          "category_missing_count", "brand_ready_count", "brand_missing_count",
                          "catalog_ready_count", "catalog_pending_count", "image_missing_count",
                          "price_missing_count", "stock_missing_count", "barcode_missing_count",
                          "unmatched_categories", "unmatched_brands", "sample_product_issues"));
  // In key order: source 1, 7 products, 4 variants, 5 and 2 for categories, 6 and 1 for brands, 4
  // and 3 for both links together, then 3 without an image. Price is missing on V-2 (0) and V-3
  // (NULL), barcode on V-1 (blank) and V-3. Stock is missing on V-1 alone: its -1 counts as
  // missing, the 0 of T-1 does not.
  const Texts counts = {"1", "7", "4", "5", "2", "6", "1", "4", "3", "3", "2", "1", "2"};
  Texts found;
  // Collects the numbers in the order of the answer's keys, so a new numeric field has to be added
  // to the expected list at its own place.
  for (const auto& [key, value] : report.items()) {
    if (value.is_number()) found.push_back(value.dump());
  }
  EXPECT_EQ(found, counts);

  const ordered_json& categories = report["unmatched_categories"];
  EXPECT_EQ(column(categories, "source_value"),
            (Texts{"(boş)", "Elbise", "Kadın > Elbise > Mini", "mapped"}))
      << "NULL and blank as one value; a mapping counts for the trimmed text, letter case kept";
  // Products 2 and 3 make up "(boş)", and products 5 and 6 make up "Elbise"; ties again go in byte
  // order.
  EXPECT_EQ(column(categories, "product_count"), (Texts{"2", "2", "1", "1"}));
  // A blank text has no candidate, while a text that scores 0 still names one.
  EXPECT_EQ(column(categories, "best_candidate"),
            (Texts{"null", "Kadın > Elbise", "Kadın > Elbise", "Kadın > Elbise"}));
  // The bare leaf name scores 80 and the path one level deeper than the local one scores 60. Both
  // are labelled uncertain, and 0 is labelled unmatched.
  EXPECT_EQ(column(categories, "score"), (Texts{"0", "80", "60", "0"}));
  EXPECT_EQ(column(categories, "severity"),
            (Texts{"Eşleşmedi", "Emin değilim", "Emin değilim", "Eşleşmedi"}));
  // Every product with a text is linked to a local category: only the Trendyol mapping is missing.
  const std::string only_marketplace =
      "Ürünler Kalvento kategorisine bağlı; eksik olan yalnızca Trendyol kategori eşleştirmesi.";
  EXPECT_EQ(column(categories, "explanation"),
            (Texts{"Bu ürünlerde XML kategori değeri boş. Alan şablonunda kategori node'unu veya "
                   "varsayılan kategori politikasını kontrol edin.",
                   only_marketplace, only_marketplace, only_marketplace}));
  // Product 4 is linked to local category 1 although its text is unmapped, so "mapped" lacks the
  // marketplace side in spite of its score of 0.
  EXPECT_EQ(column(categories, "missing_link"),
            (Texts{"local", "marketplace", "marketplace", "marketplace"}));
  EXPECT_EQ(categories[0]["action_label"], "Kategori eşleştirmede onayla veya değiştir.");
  EXPECT_EQ(categories[1]["action_label"],
            "Katalog Eşleştirme ekranında Trendyol kategorisini seç.");

  const ordered_json& brands = report["unmatched_brands"];
  EXPECT_EQ(column(brands, "source_value"), (Texts{"(boş)", "Kiğılı"}))
      << "an unapproved mapping does not count";
  EXPECT_EQ(brands[0]["explanation"],
            "Bu ürünlerde XML marka değeri boş. Alan şablonunda marka node'unu veya varsayılan "
            "marka politikasını kontrol edin.");
  EXPECT_EQ(brands[1]["best_candidate"], "Kiğılı");
  EXPECT_EQ(brands[1]["action_label"], "Katalog Eşleştirme ekranında Trendyol markasını seç.");

  const ordered_json& issues = report["sample_product_issues"];
  EXPECT_THAT(keys_of(issues[0]),
              ElementsAre("product_id", "product_name", "sku", "barcode", "category_path", "brand",
                          "issue_type", "explanation", "action_label"));
  // Products 3 and 4 lack an image as well, but each shows just its missing link. Product 6 has
  // two entries, since price and barcode are reported apart.
  EXPECT_EQ(column(issues, "product_id"), (Texts{"2", "3", "4", "5", "6", "6"}));
  EXPECT_EQ(column(issues, "issue_type"),
            (Texts{"category", "category", "brand", "image", "price", "barcode"}));
  // The SKU is filled in for variant gaps and null for product gaps. V-3 lacks both price and
  // barcode yet is not named, as one variant stands for each gap; the stock of -1 on V-1 yields no
  // entry.
  EXPECT_EQ(column(issues, "sku"), (Texts{"null", "null", "null", "null", "V-2", "V-1"}));
  EXPECT_EQ(issues[4]["explanation"], "Varyant satış fiyatı boş veya sıfır.");
  EXPECT_EQ(issues[5]["action_label"], "Barkod alan eşleştirmesini veya varyant barkodunu düzelt.");

  exec(
      "INSERT INTO xml_sources (id, supplier_id, name, source_type, created_at, updated_at) "
      "VALUES (2, 1, 'Boş', 'url', 't', 't')");
  // A source without products gives a normal report with zeros and empty arrays, unlike the
  // unknown source 3, which is an error.
  const ordered_json empty = ok("get_xml_source_health_report", request({{"xml_source_id", 2}}));
  EXPECT_EQ(empty["product_count"], 0);
  EXPECT_EQ(empty["catalog_pending_count"], 0);
  EXPECT_EQ(empty["unmatched_categories"], json::array());
  EXPECT_EQ(empty["sample_product_issues"], json::array());
  EXPECT_EQ(error("get_xml_source_health_report", request({{"xml_source_id", 3}})),
            "no rows returned by a query that expected to return at least one row");
}

// Right after an import that took every proposal, each product is linked to its local entry and
// only the marketplace mappings are missing: the report names that, and sends back to the catalog
// step only the texts whose products still lack their local link.
TEST_F(XmlCatalogCommandsTest, AHealthIssueNamesTheLinkItLacks) {
  // Products 1 and 2 have both links. Products 3 and 4 share their texts, but 3 alone has the
  // category link, and 5 has no link. No marketplace mapping exists yet, so the report lists each
  // distinct text.
  exec(R"(
    INSERT INTO local_categories (id, name, full_path, normalized_path, created_at, updated_at)
      VALUES (1, 'Gömlek', 'Giyim > Erkek > Gömlek', 'giyim erkek gomlek', 't', 't');
    INSERT INTO local_brands (id, name, normalized_name, created_at, updated_at)
      VALUES (1, 'Koton', 'koton', 't', 't');
    INSERT INTO products (id, supplier_id, xml_source_id, name, brand, category_path,
                          local_category_id, local_brand_id, created_at, updated_at)
      VALUES (1, 1, 1, 'Bağlı', 'Koton', 'Giyim > Erkek > Gömlek', 1, 1, 't', 't'),
             (2, 1, 1, 'Bağlı', 'Koton', 'Giyim > Erkek > Gömlek', 1, 1, 't', 't'),
             (3, 1, 1, 'Yarım', 'Kotonn', 'Giyim > Kadın > Gömlek', 1, NULL, 't', 't'),
             (4, 1, 1, 'Yarım', 'Kotonn', 'Giyim > Kadın > Gömlek', NULL, NULL, 't', 't'),
             (5, 1, 1, 'Bağsız', 'Mavi', 'Gömlek', NULL, NULL, 't', 't');)");
  const ordered_json report = ok("get_xml_source_health_report", request({{"xml_source_id", 1}}));

  const ordered_json& categories = report["unmatched_categories"];
  EXPECT_THAT(keys_of(categories[0]),
              ElementsAre("source_value", "product_count", "best_candidate", "score", "severity",
                          "explanation", "action_label", "missing_link"));
  EXPECT_EQ(column(categories, "source_value"),
            (Texts{"Giyim > Erkek > Gömlek", "Giyim > Kadın > Gömlek", "Gömlek"}));
  EXPECT_EQ(column(categories, "missing_link"), (Texts{"marketplace", "local", "local"}))
      << "one product without its link keeps the text in the catalog step";
  // "Giyim > Kadın > Gömlek" and the local path share 2 of 4 distinct words, hence 50.
  EXPECT_EQ(column(categories, "score"), (Texts{"100", "50", "80"}))
      << "another branch's leaf is no certain match; a leaf alone is uncertain";
  // Together with the report test above, this places the labels: 50 is unmatched, 60 and 80 are
  // uncertain, and 100 is certain.
  EXPECT_EQ(column(categories, "severity"), (Texts{"Kesin eşleşme", "Eşleşmedi", "Emin değilim"}));
  // The missing link picks the wording first: a linked text gets the marketplace sentence. For the
  // other two the score decides, with 50 asking for a choice by hand and 80 for a confirmation of
  // the nearest candidate.
  EXPECT_EQ(column(categories, "explanation"),
            (Texts{"Ürünler Kalvento kategorisine bağlı; eksik olan yalnızca Trendyol kategori "
                   "eşleştirmesi.",
                   "XML değeri onaylı eşleşmelerde yok. \"Giyim > Erkek > Gömlek\" benzer "
                   "görünüyor ama skor düşük; elle seçim gerekir.",
                   "XML değeri onaylı eşleşmelerde birebir bulunamadı. En yakın aday \"Giyim > "
                   "Erkek > Gömlek\"; kullanıcı onayı gerekir."}));
  EXPECT_EQ(column(categories, "action_label"),
            (Texts{"Katalog Eşleştirme ekranında Trendyol kategorisini seç.",
                   "Kategori eşleştirmede onayla veya değiştir.",
                   "Kategori eşleştirmede onayla veya değiştir."}));

  const ordered_json& brands = report["unmatched_brands"];
  // Koton and Kotonn have two products each and Mavi has one, so Mavi comes last.
  EXPECT_EQ(column(brands, "source_value"), (Texts{"Koton", "Kotonn", "Mavi"}));
  EXPECT_EQ(column(brands, "missing_link"), (Texts{"marketplace", "local", "local"}));
  EXPECT_EQ(brands[0]["explanation"],
            "Ürünler Kalvento markasına bağlı; eksik olan yalnızca Trendyol marka eşleştirmesi.");
  EXPECT_EQ(brands[0]["action_label"], "Katalog Eşleştirme ekranında Trendyol markasını seç.");
  EXPECT_EQ(brands[1]["action_label"], "Marka eşleştirmede onayla veya değiştir.");

  // A Trendyol mapping in force for the linked text leaves nothing to list for it.
  exec(R"(
    INSERT INTO category_mappings (marketplace_id, source_category_path, marketplace_category_id,
                                   created_at, updated_at)
      VALUES (1, 'Giyim > Erkek > Gömlek', '10', 't', 't');)");
  // The report is built again from the tables, so the new row takes effect at once. The other two
  // texts stay, since the mapping covers neither of them.
  EXPECT_EQ(column(ok("get_xml_source_health_report",
                      request({{"xml_source_id", 1}}))["unmatched_categories"],
                   "source_value"),
            (Texts{"Giyim > Kadın > Gömlek", "Gömlek"}));
}

}  // namespace
}  // namespace kalvento::commands
