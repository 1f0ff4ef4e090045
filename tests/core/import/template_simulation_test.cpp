/*
 * Checks the preview that shows what an import would make of a feed before anything is saved. The
 * fixture tests run whole feeds, from disk or a local HTTP server, through simulate_import_reader,
 * which finds the product node if none is given, reads a limited number of products and reports
 * problems as warnings or errors. The remaining tests pass hand-built records straight to
 * simulate_normalized_record, which turns one record into a product with variants and warnings.
 * Warnings are compared as whole ordered lists, so an extra or reordered one fails.
 */
#include "core/import/template_simulation.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fakes/fake_http_server.h"
#include "support/db_rows.h"
#include "support/feed_fixtures.h"
#include "support/temp_dir.h"
#include "support/user_error_text.h"

namespace kalvento::core::import {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

XmlRecord record_of(std::initializer_list<std::pair<const char*, const char*>> texts) {
  XmlRecord record;
  for (const auto& [path, text] : texts) record.insert(path, text);
  return record;
}

FieldMappingRecord mapping(const char* path, const char* target) {
  return {path, target, std::nullopt};
}

class TemplateSimulationTest : public ::testing::Test {
 protected:
  // Downloads go to a subfolder of the test's own directory, which lets the download test look
  // there for leftovers.
  XmlReader reader() const {
    return XmlReader(FeedReaderSettings{.download_folder = dir_.path() / "feeds"});
  }

  // A missing or blank node path leaves the choice of product node to the analysis; tests that
  // name one skip that choice.
  XmlSourceRecord file_source(const std::filesystem::path& path,
                              std::optional<std::string> node_path) const {
    return XmlSourceRecord{
        .source_type = "file", .file_path = path.string(), .product_node_path = node_path};
  }

  kalvento::testing::TempDir dir_;
};

// A given number is held between 1 and 20, so 0 still shows one product; 5 applies only when no
// number is given.
TEST(SimulationRecordLimit, NoneIsFiveZeroIsOneAndTwentyAtMost) {
  EXPECT_EQ(simulation_record_limit(std::nullopt), 5u);
  EXPECT_EQ(simulation_record_limit(0), 1u);
  EXPECT_EQ(simulation_record_limit(3), 3u);
  EXPECT_EQ(simulation_record_limit(19), 19u);
  EXPECT_EQ(simulation_record_limit(100), 20u);
}

TEST_F(TemplateSimulationTest, PreviewsTheFirstProductsOfAFeed) {
  const auto path = dir_.path() / "many.xml";
  {
    // The inner scope closes the stream, so the feed is completely written before a reader opens
    // it.
    std::ofstream feed(path);
    feed << "<Urunler>";
    // With 25 products the feed is longer than the cap, so a count of 20 below comes from the
    // limit and not from the end of the feed.
    for (int i = 1; i <= 25; ++i) feed << "<Urun><Ad>Ürün " << i << "</Ad></Urun>";
    feed << "</Urunler>";
  }
  const std::vector<FieldMappingRecord> mappings = {mapping("/Urunler/Urun/Ad", "name")};
  const std::pair<std::optional<std::uint64_t>, std::size_t> limits[] = {
      {std::nullopt, 5}, {0, 1}, {3, 3}, {100, 20}};
  for (const auto& [limit, count] : limits) {
    const auto simulation =
        simulate_import_reader(reader(), file_source(path, " "), mappings, limit);
    EXPECT_EQ(simulation.products.size(), count);
    EXPECT_EQ(simulation.product_node_path, "/Urunler/Urun") << "from the analysis";
    EXPECT_THAT(simulation.warnings, IsEmpty());
  }
  // Here the feed ends before the limit: 100 is cut to 20, but the file holds two products, and
  // the short count is not an error.
  const auto two = simulate_import_reader(
      reader(), file_source(kalvento::testing::feed_fixture("flat_turkish.xml"), "/Urunler/Urun"),
      mappings, 100);
  EXPECT_EQ(two.products.size(), 2u);
}

TEST_F(TemplateSimulationTest, WarnsOfAFeedThatEndsEarlyOrYieldsNothing) {
  const std::vector<FieldMappingRecord> mappings = {mapping("/Urunler/Urun/Kod", "sku")};
  // A feed that breaks off keeps the products read up to that point, and the read error becomes a
  // warning.
  const auto truncated = simulate_import_reader(
      reader(), file_source(kalvento::testing::feed_fixture("truncated.xml"), std::nullopt),
      mappings, std::nullopt);
  EXPECT_EQ(truncated.products.size(), 2u);
  EXPECT_THAT(truncated.warnings,
              ElementsAre("XML 6. satırda okunamadı: 'Ad' öğesi kapanmadan belge bitti"));

  const auto nothing = simulate_import_reader(
      reader(), file_source(kalvento::testing::feed_fixture("flat_turkish.xml"), "/Urunler/Yok"),
      mappings, std::nullopt);
  EXPECT_THAT(nothing.products, IsEmpty());
  EXPECT_THAT(nothing.warnings, ElementsAre("Seçilen ürün node path ile örnek ürün bulunamadı."));

  // These two feeds raise an error instead of giving a preview with a warning: one offers no
  // product node to choose, the other declares an ENTITY.
  const struct {
    const char* fixture;
    const char* failure;
  } refusals[] = {
      {"no_product.xml", "XML içinde ürün node adayı bulunamadı."},
      {"entity_bomb.xml", "XML 4. satırda okunamadı: güvenli olmayan ENTITY tanımı"},
  };
  for (const auto& refusal : refusals) {
    EXPECT_EQ(kalvento::testing::user_error_text([&] {
                simulate_import_reader(
                    reader(), file_source(kalvento::testing::feed_fixture(refusal.fixture), ""),
                    mappings, std::nullopt);
              }),
              refusal.failure);
  }
}

TEST_F(TemplateSimulationTest, ADownloadedFeedLeavesNoFile) {
  kalvento::testing::FakeHttpServer server;
  server.route(
      {"GET", "/feed.xml"},
      {200, kalvento::testing::file_bytes(kalvento::testing::feed_fixture("nested_variants.xml"))});
  const XmlSourceRecord source{.source_type = "url", .source_url = server.base_url() + "/feed.xml"};
  const auto simulation =
      simulate_import_reader(reader(), source,
                             std::vector<FieldMappingRecord>{
                                 mapping("/Urunler/Urun/UrunAdi", "name"),
                                 mapping("/Urunler/Urun/Varyantlar/Varyant/Barkod", "barcode")},
                             std::nullopt);
  // The source names no node path, so this path comes from the analysis of the sample.
  EXPECT_EQ(simulation.variant_node_path, "/Urunler/Urun/Varyantlar/Varyant");
  ASSERT_EQ(simulation.products.size(), 2u);
  EXPECT_EQ(simulation.products[0].variants.size(), 2u);
  EXPECT_EQ(server.requests().size(), 2u) << "a sample for the analysis, then the download";
  // Iterating a folder that does not exist would throw, so this shows that the folder was created
  // and is empty again. The distance from the iterator to a default-constructed one, which marks
  // the end, is the number of entries.
  EXPECT_THAT(std::filesystem::directory_iterator(dir_.path() / "feeds"),
              ::testing::ResultOf([](auto it) { return std::distance(it, {}); }, 0));
}

TEST(SimulateNormalizedRecord, ShowsAProductWithItsVariantsAndWarnings) {
  // The record has no variant of its own, so the product itself is shown as a single variant. The
  // price 0,00 TL parses to 0.0 and therefore raises the price warning.
  const XmlRecord flat = record_of({{"/U/Ad", " Kupa "},
                                    {"/U/Resim", " a.jpg|b.jpg "},
                                    {"/U/Fiyat", "0,00 TL"},
                                    {"/U/Renk", "Kırmızı"},
                                    {"/U/Kumas", "Cotton"}});
  const std::vector<FieldMappingRecord> mappings = {
      mapping("/U/Ad", "name"), mapping("/U/Resim", "image_url"), mapping("/U/Fiyat", "sale_price"),
      mapping("/U/Renk", "option_1_value"), mapping("/U/Kumas", "option_3_value")};
  const SimulatedProduct product = simulate_normalized_record(flat, mappings);
  EXPECT_EQ(product.name, "Kupa");
  EXPECT_THAT(product.images, ElementsAre("a.jpg", "b.jpg"));
  ASSERT_EQ(product.variants.size(), 1u);
  const SimulatedVariant& variant = product.variants[0];
  EXPECT_EQ(variant.image_url, "a.jpg|b.jpg") << "the product's image, trimmed, not split";
  EXPECT_EQ(variant.option_1_name, "Renk");
  // Only slot 1 got an assumed name; an unnamed value in slot 3 is shown without one.
  EXPECT_EQ(variant.option_3_name, std::nullopt);
  EXPECT_EQ(variant.option_3_value, "Cotton");
  EXPECT_EQ(variant.sale_price, 0.0);
  EXPECT_THAT(product.warnings, ElementsAre("Bazı varyantlarda satış fiyatı boş veya sıfır.",
                                            "Bazı varyantlarda SKU ve barkod birlikte boş."));

  XmlRecord nested = record_of({{"/U/Renk", "Eski"}});
  // The two variants share A1 although one carries it as variantId and the other as sku, and that
  // still counts as a repeated identity. The first has neither SKU nor barcode, which is enough
  // for that warning.
  XmlRecord first = record_of({{"/U/V/variantId", "A1"}, {"/U/V/Kumas", "Pamuk"}});
  XmlRecord second = record_of({{"/U/V/sku", "A1"}, {"/U/V/Kumas", "Keten"}});
  nested.add_variant(first);
  nested.add_variant(second);
  // Both variants have a value in slot 3, yet the warning about missing option values is expected:
  // a value in that slot alone does not prevent it.
  const SimulatedProduct doubled = simulate_normalized_record(
      nested, std::vector<FieldMappingRecord>{mapping("/U/Renk", "option_1_name"),
                                              mapping("/U/V/Kumas", "option_3_value")});
  ASSERT_EQ(doubled.variants.size(), 2u);
  EXPECT_THAT(doubled.warnings, ElementsAre("Ürün adı boş geliyor.", "Ürün görseli bulunamadı.",
                                            "Bazı varyantlarda satış fiyatı boş veya sıfır.",
                                            "Bazı varyantlarda SKU ve barkod birlikte boş.",
                                            "Varyant var ama seçenek değerleri tespit edilemedi.",
                                            "Aynı ürün içinde tekrar eden varyant kimliği var."));
}

TEST(SimulateNormalizedRecord, AProductTakesTheOptionNamesOfItsFirstVariant) {
  XmlRecord record = record_of({{"/U/Ad", "Tişört"}, {"/U/secim", "x"}});
  record.add_variant(record_of({{"/U/V/barkod", "1"},
                                {"/U/V/name1", "Renk"},
                                {"/U/V/value1", "Mavi"},
                                {"/U/V/name2", "Beden"},
                                {"/U/V/value2", "M"},
                                {"/U/V/name3", "Yaka"},
                                {"/U/V/value3", "V"},
                                {"/U/V/price", "10"}}));
  // Of the variant's elements only barkod is mapped. The option names and the price are still
  // filled, from name3 and price among others, and the SKU takes the barcode 1 because the variant
  // has none. Name, price and SKU being present, the missing image is the one warning left.
  const std::vector<FieldMappingRecord> mappings = {mapping("/U/Ad", "name"),
                                                    mapping("/U/secim", "option_1_value"),
                                                    mapping("/U/V/barkod", "barcode")};
  const SimulatedProduct product = simulate_normalized_record(record, mappings);
  ASSERT_EQ(product.variants.size(), 1u);
  EXPECT_EQ(product.variants[0].option_3_name, "Yaka");
  EXPECT_EQ(product.variants[0].sku, "1");
  EXPECT_EQ(product.variants[0].sale_price, 10.0);
  EXPECT_THAT(product.warnings, ElementsAre("Ürün görseli bulunamadı."));
}

}  // namespace
}  // namespace kalvento::core::import
