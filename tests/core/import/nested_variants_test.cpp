/*
 * Checks how variants nested inside a product element become flat normalized records, one per
 * distinct variant. The path of the variant element is inferred from the field mappings, and
 * products_of then hands it to the extractor, normalizes the product and builds the variants from
 * both. The last three tests need no feed: they put XmlRecord objects together by hand to isolate
 * precedence, identity keys and merging. Whole records are compared where a stray extra field
 * should fail the test, single fields elsewhere.
 */
#include "core/import/nested_variants.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/import/record_extractor.h"
#include "core/import/record_normalization.h"
#include "support/db_rows.h"
#include "support/feed_fixtures.h"

namespace kalvento::core::import {
namespace {

// Leaves the third member empty. Mappings that carry a fixed value, such as the sale_price of "99"
// further down, are written out in braces with an empty path.
FieldMappingRecord mapping(const char* path, const char* target) {
  return {path, target, std::nullopt};
}

// The rows separate two routes. Targets such as barcode, sku or sale_price on elements deeper than
// the product's direct children give the parent those elements share. A name target does not count
// as variant-level, so rows with just that target fall back to known element names, or to no path
// when none matches.
TEST(NestedVariantPath, IsInferredFromTheVariantLevelMappings) {
  const struct {
    const char* name;
    std::vector<FieldMappingRecord> mappings;
    const char* product_path;
    // An empty value means that no variant path could be inferred; products_of passes it on to the
    // extractor as it is.
    std::optional<std::string> expected;
  } cases[] = {
      {"the parent shared by the variant-level mappings",
       {mapping("/Urunler/Urun/Varyantlar/Varyant/Barkod", "barcode"),
        mapping("/Urunler/Urun/Varyantlar/Varyant/@stok", "stock_quantity"),
        mapping("/Urunler/Urun/Varyantlar/Varyant/Fiyat", "sale_price"),
        mapping("/Urunler/Urun/Barkod", "sku"), mapping("/Urunler/Urun/Ad/Tam", "name")},
       "/Urunler/Urun",
       "/Urunler/Urun/Varyantlar/Varyant"},
      {"parents agree only on their start",
       {mapping("/U/P/Varyantlar/A/Barkod", "barcode"),
        mapping("/U/P/Varyantlar/B/Fiyat", "sale_price")},
       "/U/P",
       "/U/P/Varyantlar"},
      {"no variant-level mapping below the product: the aliases decide",
       {mapping("/Products/Product/Name", "name"),
        mapping("/Products/Product/Variants/Variant/Stock", "name")},
       "/Products/Product",
       "/Products/Product/Variants"},
      {"a product path with a trailing slash: the aliases decide",
       {mapping("/Urunler/Urun/Varyantlar/Varyant/Barkod", "barcode")},
       "/Urunler/Urun/",
       "/Urunler/Urun/Varyantlar"},
      {"a path merely starting like the product path is not inside it",
       {mapping("/U/UrunDetay/Kart/Barkod", "barcode")},
       "/U/Urun",
       std::nullopt},
      {"a web shop's variations, by their alias",
       {mapping("/products/product/variations/variation/sku", "name")},
       "/products/product",
       "/products/product/variations"},
      {"variants called Model match no alias",
       {mapping("/Urunler/Urun/Modeller/Model/StokKodu", "name")},
       "/Urunler/Urun",
       std::nullopt},
      {"the variant elements of a Model feed, from their mappings",
       {mapping("/Urunler/Urun/Modeller/Model/StokKodu", "sku"),
        mapping("/Urunler/Urun/Modeller/Model/Fiyat", "sale_price")},
       "/Urunler/Urun",
       "/Urunler/Urun/Modeller/Model"},
  };
  // In the second row the parents are /U/P/Varyantlar/A and /U/P/Varyantlar/B, and the whole
  // segments they share give /U/P/Varyantlar. In the first row the sku sits directly under the
  // product, so it does not pull the shared parent up to /Urunler/Urun.
  for (const auto& c : cases) {
    EXPECT_EQ(infer_nested_variant_path(c.mappings, c.product_path), c.expected) << c.name;
  }
}

// Keeps the product's own fields next to the records built from it, so that a test can check what
// was inherited and what came from the variant.
struct Product {
  NormalizedRecord normalized;
  std::vector<NormalizedRecord> variants;
};

// The same mappings serve three steps: inferring the variant path, normalizing the product and
// building its variants. Pass the product path without a trailing slash, since with one the
// inference ignores the mappings and goes by element names.
std::vector<Product> products_of(const std::string& fixture, const std::string& product_path,
                                 const std::vector<FieldMappingRecord>& mappings) {
  const std::string bytes = kalvento::testing::file_bytes(kalvento::testing::feed_fixture(fixture));
  // The false says that the bytes are the whole document and not a piece cut at a cap.
  XmlRecordExtractor extractor(std::make_unique<MemoryFeedStream>(bytes, false), product_path,
                               infer_nested_variant_path(mappings, product_path));
  std::vector<Product> products;
  // The stream's bytes live in this frame until the walk is over.
  while (auto record = extractor.next_record()) {
    Product product{normalize_record(*record, mappings), {}};
    // Has to run before the variants are built: the builder takes product.normalized as the source
    // of the fields the variants share.
    apply_product_identity_defaults(product.normalized, *record);
    product.variants =
        build_nested_variant_normalized_records(product.normalized, *record, mappings);
    products.push_back(std::move(product));
  }
  return products;
}

// The first product has three variant elements, two with barcode 8691111111111 and one with
// 8691111111128. The first two merge: Renk/Kırmızı keeps slot 1, and Beden/M, which its own
// element also numbers 1, moves to slot 2.
TEST(NestedVariantRecords, MergeElementsOfOneIdentityAndFillCommonFields) {
  const auto products =
      products_of("nested_variants.xml", "/Urunler/Urun",
                  {mapping("/Urunler/Urun/UrunAdi", "name"),
                   mapping("/Urunler/Urun/UrunKodu", "external_product_code"),
                   mapping("/Urunler/Urun/Varyantlar/Varyant/Stok", "stock_quantity"),
                   {"", "sale_price", "99"},
                   {"", "currency", "TRY"}});
  ASSERT_EQ(products.size(), 2u);
  const auto& first = products[0];
  EXPECT_EQ(first.normalized.at("external_product_code"), "NV-100");
  // Three elements, but two barcodes. No mapping or element gives a sku, so the barcode fills it,
  // and the element's 149,90 replaces the fixed price of 99.
  ASSERT_EQ(first.variants.size(), 2u);
  // The "Renk" and "Beden" ids name options, not variants: both elements share a barcode.
  EXPECT_EQ(first.variants[0], (NormalizedRecord{{"name", "Basic Tişört"},
                                                 {"external_product_code", "NV-100"},
                                                 {"group_code", "NV-100"},
                                                 {"currency", "TRY"},
                                                 {"barcode", "8691111111111"},
                                                 {"sku", "8691111111111"},
                                                 {"option_1_name", "Renk"},
                                                 {"option_1_value", "Kırmızı"},
                                                 {"option_2_name", "Beden"},
                                                 {"option_2_value", "M"},
                                                 {"sale_price", "149,90"},
                                                 {"stock_quantity", "4"}}));
  // A free price in the element leaves the mapped value in place.
  EXPECT_EQ(first.variants[1].at("sale_price"), "99");
  // Stock and price texts pass through as written: "Var" does not become a number here, and
  // "399,00 TL" below keeps its currency.
  EXPECT_EQ(first.variants[1].at("stock_quantity"), "Var");
  EXPECT_EQ(first.variants[1].at("option_1_value"), "Mavi");
  EXPECT_EQ(products[1].variants.at(0).at("sale_price"), "399,00 TL");
}

// No mapping here targets an option field, so the names and values of the options are found by
// element name alone.
TEST(NestedVariantRecords, ReadOptionsFromNumberedPairedAndSingleElements) {
  const auto numbered =
      products_of("numbered_options.xml", "/products/product",
                  {mapping("/products/product/title", "name"),
                   mapping("/products/product/variants/variant/price", "sale_price")});
  ASSERT_EQ(numbered.size(), 2u);
  ASSERT_EQ(numbered[0].variants.size(), 2u);
  const auto& black = numbered[0].variants[0];
  EXPECT_EQ(black.at("external_variant_code"), "NO-1-40");
  EXPECT_EQ(black.at("option_1_name"), "Renk");
  EXPECT_EQ(black.at("option_2_value"), "40");
  EXPECT_EQ(black.at("stock_quantity"), "3");
  const auto& only_second = numbered[0].variants[1];
  EXPECT_EQ(only_second.at("option_1_name"), "Numara") << "a lone second pair becomes slot 1";
  EXPECT_EQ(only_second.at("option_1_value"), "41");
  // The pair was moved, not copied, so slot 2 has to stay free.
  EXPECT_EQ(only_second.count("option_2_name"), 0u);
  // No mapping targets this field, so the code has to be found without one.
  EXPECT_EQ(numbered[0].normalized.at("external_product_code"), "NO-1");

  // The sku mapping is enough to place the variants: its parent, /catalog/item/options/option,
  // becomes the variant path.
  const auto paired = products_of(
      "spec_pairs.xml", "/catalog/item",
      {mapping("/catalog/item/label", "name"), mapping("/catalog/item/options/option/sku", "sku")});
  ASSERT_EQ(paired.size(), 2u);
  ASSERT_EQ(paired[0].variants.size(), 2u);
  EXPECT_EQ(paired[0].variants[1], (NormalizedRecord{{"name", "Keten Pantolon"},
                                                     {"sku", "SP-1-K-40"},
                                                     {"option_1_name", "Renk"},
                                                     {"option_1_value", "Krem"},
                                                     {"option_2_name", "Beden"},
                                                     {"option_2_value", "40"},
                                                     {"stock_quantity", "2"}}));
  EXPECT_EQ(paired[1].variants.at(0).at("option_1_name"), "Renk");
  EXPECT_EQ(paired[1].variants.at(0).at("option_1_value"), "Bej");
}

// Both attribute mappings target slot 1, although a variation can list several attributes. Taking
// just the last text of each path would lose the first attribute, so the builder has to spread the
// pairs over the slots.
TEST(NestedVariantRecords, ReadAWebShopsVariationsWithTheirAttributes) {
  // The fields as the set-up proposes them for a web shop's export.
  const std::string variation = "/products/product/variations/variation";
  // The attribute paths lie deeper than sku or price but still start with the variation path, so
  // the parent they share remains the variation itself.
  const auto products =
      products_of("web_shop_variations.xml", "/products/product",
                  {mapping("/products/product/name", "name"),
                   mapping("/products/product/id", "external_product_code"),
                   mapping("/products/product/categories/category", "category_path"),
                   mapping("/products/product/images/image/src", "image_url"),
                   {variation + "/sku", "sku", std::nullopt},
                   {variation + "/gtin", "barcode", std::nullopt},
                   {variation + "/price", "sale_price", std::nullopt},
                   {variation + "/stock_quantity", "stock_quantity", std::nullopt},
                   {variation + "/id", "external_variant_code", std::nullopt},
                   {variation + "/attributes/attribute/name", "option_1_name", std::nullopt},
                   {variation + "/attributes/attribute/option", "option_1_value", std::nullopt}});
  ASSERT_EQ(products.size(), 2u);
  EXPECT_EQ(products[0].normalized.at("external_product_code"), "101");
  EXPECT_EQ(products[0].normalized.at("image_url"), "https://cdn.magaza.example/ws-101-0.jpg");
  // The mapped image path occurs more than once in the product; the second text goes to a numbered
  // field of its own.
  EXPECT_EQ(products[0].normalized.at("image_url_2"), "https://cdn.magaza.example/ws-101-1.jpg");
  ASSERT_EQ(products[0].variants.size(), 2u);
  EXPECT_EQ(products[1].variants.size(), 3u);
  const NormalizedRecord& second = products[0].variants[1];
  EXPECT_EQ(second.at("external_variant_code"), "1012");
  EXPECT_EQ(second.at("sku"), "WS-101-LCV-M");
  EXPECT_EQ(second.at("barcode"), "8690005001012");
  EXPECT_EQ(second.at("sale_price"), "949.90");
  // Zero stock is kept as a value, unlike the zero price in nested_variants.xml, which gives way
  // to the mapped one.
  EXPECT_EQ(second.at("stock_quantity"), "0");
  // Each attribute of the variation is an option of its own, in the order the variation lists them.
  EXPECT_EQ(second.at("option_1_name"), "Renk");
  EXPECT_EQ(second.at("option_1_value"), "Lacivert");
  EXPECT_EQ(second.at("option_2_name"), "Beden");
  EXPECT_EQ(second.at("option_2_value"), "M");
  // Two attributes must not spill into a third slot.
  EXPECT_EQ(second.count("option_3_value"), 0u);
  EXPECT_EQ(products[1].variants[2].at("option_2_value"), "L");
}

// In the first row Fiyat stands before the mapped price, while StokKodu stands after the mapped
// Kod. A rule of first wins or last wins would therefore get one of the two wrong; the mapping
// itself has to decide.
TEST(NestedVariantRecords, AMappedElementWinsOverAnElementNameGuess) {
  // A dealer's variants carry the price before tax in <Fiyat> and the mapped price with tax.
  const std::vector<FieldMappingRecord> mappings = {mapping("/U/P/V/KdvDahilFiyat", "sale_price"),
                                                    mapping("/U/P/V/Kod", "sku"),
                                                    mapping("/U/P/V/Miktar", "stock_quantity")};
  const struct {
    const char* name;
    // A list of pairs rather than a map, so that the elements keep the order in which they are
    // written.
    std::vector<std::pair<const char*, const char*>> texts;
    NormalizedRecord expected;
  } cases[] = {
      {"the mapped elements are there",
       {{"/U/P/V/Kod", "KD-1"},
        {"/U/P/V/StokKodu", "ESKI-1"},
        {"/U/P/V/Fiyat", "100,00"},
        {"/U/P/V/KdvDahilFiyat", "120,00"},
        {"/U/P/V/Miktar", "7"},
        {"/U/P/V/Stok", "Var"}},
       {{"sku", "KD-1"}, {"sale_price", "120,00"}, {"stock_quantity", "7"}}},
      {"a mapped element without text leaves the guess its place",
       {{"/U/P/V/Kod", ""},
        {"/U/P/V/StokKodu", "ESKI-2"},
        {"/U/P/V/Fiyat", "100,00"},
        {"/U/P/V/KdvDahilFiyat", " "},
        {"/U/P/V/Stok", "3"}},
       {{"sku", "ESKI-2"}, {"sale_price", "100,00"}, {"stock_quantity", "3"}}},
      {"the mapped elements are absent",
       {{"/U/P/V/Barkod", "8690000000003"}, {"/U/P/V/Fiyat", "90"}},
       {{"sku", "8690000000003"}, {"barcode", "8690000000003"}, {"sale_price", "90"}}},
  };
  // In the second row Kod is empty and KdvDahilFiyat is a single space; both count as missing, so
  // StokKodu and Fiyat are used. In the third the barcode also becomes the sku.
  for (const auto& c : cases) {
    XmlRecord nested;
    for (const auto& [path, text] : c.texts) nested.insert(path, text);
    // Holds just the variant. A record from the extractor would also list the variant's texts
    // among its own fields.
    XmlRecord record;
    record.add_variant(nested);
    // The product side is empty, so whatever is in the result came from the variant element.
    const auto variants = build_nested_variant_normalized_records({}, record, mappings);
    ASSERT_EQ(variants.size(), 1u) << c.name;
    EXPECT_EQ(variants[0], c.expected) << c.name;
  }
}

// The plain elements have no code, barcode or option, so their position identifies them and they
// stay apart although they are identical. The coloured ones are identified by their options and
// merge, which makes 2 + 1 = 3 records.
TEST(NestedVariantRecords, KeysFallBackToOptionsAndPosition) {
  XmlRecord record;
  XmlRecord plain;
  plain.insert("/P/V/Not", "a");
  XmlRecord coloured;
  coloured.insert("/P/V/optionName", "Renk");
  coloured.insert("/P/V/optionValue", "Mavi");
  record.add_variant(plain);
  record.add_variant(plain);
  record.add_variant(coloured);
  record.add_variant(coloured);
  const auto variants = build_nested_variant_normalized_records({{"name", "Ad"}}, record, {});
  ASSERT_EQ(variants.size(), 3u) << "position keys never merge; equal options do";
  // The merged record takes the place of its first element, after the two plain ones.
  EXPECT_EQ(variants[2].at("option_1_value"), "Mavi");
  // A record without variants gives an empty list, not a single variant standing in for the
  // product.
  EXPECT_TRUE(build_nested_variant_normalized_records({}, XmlRecord{}, {}).empty());
}

// Five elements share the id A1 and fold into one record in document order. What an earlier
// element set is kept; later ones add what is still missing.
TEST(NestedVariantRecords, AMergeFillsBlanksAndFreeSlotsOnly) {
  XmlRecord record;
  // Adds one element to the record. The order of the calls below is the order of merging, and the
  // expected result depends on it.
  auto variant = [&](std::initializer_list<std::pair<const char*, const char*>> texts) {
    XmlRecord nested;
    for (const auto& [path, text] : texts) nested.insert(path, text);
    record.add_variant(nested);
  };
  variant({{"/P/V/variantId", "A1"}, {"/P/V/name1", "Renk"}, {"/P/V/value1", "Mavi"}});
  // Brings the first price, which fills the blank. Its Renk/Mavi is already in slot 1 and must not
  // take a second slot.
  variant({{"/P/V/variantId", "A1"},
           {"/P/V/price", "10"},
           {"/P/V/name1", "Renk"},
           {"/P/V/value1", "Mavi"}});
  // The price of 12 loses to the 10 already there, while Beden/M takes slot 2.
  variant({{"/P/V/variantId", "A1"},
           {"/P/V/price", "12"},
           {"/P/V/name1", "Beden"},
           {"/P/V/value1", "M"}});
  variant({{"/P/V/variantId", "A1"}, {"/P/V/name1", "Boy"}, {"/P/V/value1", "Uzun"}});
  // Boy/Uzun has just taken slot 3, the last one, so this fourth option is dropped.
  variant({{"/P/V/variantId", "A1"}, {"/P/V/name1", "Kol"}, {"/P/V/value1", "Kısa"}});
  const auto variants = build_nested_variant_normalized_records({}, record, {});
  ASSERT_EQ(variants.size(), 1u);
  // There is no sku here: the variant id does not fill it, as a barcode would.
  EXPECT_EQ(variants[0], (NormalizedRecord{{"external_variant_code", "A1"},
                                           {"sale_price", "10"},
                                           {"option_1_name", "Renk"},
                                           {"option_1_value", "Mavi"},
                                           {"option_2_name", "Beden"},
                                           {"option_2_value", "M"},
                                           {"option_3_name", "Boy"},
                                           {"option_3_value", "Uzun"}}));
}

}  // namespace
}  // namespace kalvento::core::import
