/*
 * Pins down how text from a supplier's XML becomes the values an import works with. Small parsers
 * read prices, stock and identifiers; mappings turn an XmlRecord of paths and texts into a
 * NormalizedRecord of target fields; further functions derive options, images and product codes
 * from that record. Each test builds its own data, so none depends on another. Expectations are
 * exact to the space, because trimming differs from field to field.
 */
#include "core/import/record_normalization.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/import/field_mappings.h"
#include "core/shared/identifier_folding.h"
#include "support/user_error_text.h"

namespace kalvento::core::import {
namespace {

using ::testing::ElementsAre;

// Inserts in the given order, and a path may repeat: that is how /U/R below gets several texts.
XmlRecord record_of(std::initializer_list<std::pair<const char*, const char*>> texts) {
  XmlRecord record;
  for (const auto& [path, text] : texts) record.insert(path, text);
  return record;
}

TEST(ParseFloat, ReadsPricesAsSuppliersWriteThem) {
  // With both separators present the later one is the decimal mark: 1.250,00 gives 1250 and
  // 1,249.90 gives 1249.9. A lone dot is decimal. Several dots depend on the last group: three
  // digits in 1.234.567 make every dot a grouping mark, two in 1.234.56 make the last one decimal.
  // Repeated commas without a dot give no value. Currency marks are dropped in capitals, while 12
  // tl is refused.
  const struct {
    std::optional<std::string> text;
    // Text that is no finite number gives no value instead of 0, so an unreadable price stays
    // distinct from a zero price. 1e999 exceeds the range of a double.
    std::optional<double> value;
  } cases[] = {
      {"1.250,00 TL", 1250},
      {"TRY 12", 12},
      {"12 TRL", 12},
      {"12 tl", std::nullopt},
      {"1 234,50", 1234.5},
      {"1.234", 1.234},
      {"1.234.567", 1234567},
      {"1.234.56", 1234.56},
      {"1,234,567", std::nullopt},
      {"1,234.56", 1234.56},
      {"1,249.90", 1249.9},
      {"1.234,56", 1234.56},
      {"1,234,567.89", 1234567.89},
      {"1.234.567,89", 1234567.89},
      {"$1,234.56", std::nullopt},
      {"1.234,56.7", std::nullopt},
      {"12,5", 12.5},
      {"", std::nullopt},
      {std::nullopt, std::nullopt},
      {"1e3", 1000},
      {" +7.5 ", 7.5},
      {"-0,5", -0.5},
      {".5", 0.5},
      {"inf", std::nullopt},
      {"NaN", std::nullopt},
      {"infinity", std::nullopt},
      {"1e999", std::nullopt},
      {"ücretsiz", std::nullopt},
      {"0x10", std::nullopt},
      {"12\t5", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(parse_float(c.text), c.value) << c.text.value_or("<none>");
  }
}

TEST(ParseInt, ReadsStockQuantities) {
  // Apart from the stock words, the whole trimmed text has to be an integer: 7 adet and 15.0 are
  // refused, not cut to 7 and 15. The twenty-digit case lies above 9223372036854775807, the
  // largest int64_t, and must not wrap.
  const struct {
    std::optional<std::string> text;
    std::optional<std::int64_t> value;
  } cases[] = {
      {"Stokta", 1},
      {"Var", 1},
      {"Yok", 0},
      {"15", 15},
      {"+7", 7},
      {"-3", -3},
      {" 42 ", 42},
      {"7 adet", std::nullopt},
      {"Var (5)", std::nullopt},
      {"15.0", std::nullopt},
      {"12345678901234567890", std::nullopt},
      {"", std::nullopt},
      {std::nullopt, std::nullopt},
      {"-", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(parse_int(c.text), c.value) << c.text.value_or("<none>");
  }
}

TEST(NormalizeIdentifier, FoldsTurkishLettersWithoutTouchingTheRest) {
  EXPECT_EQ(shared::normalize_identifier("İĞNE Işık"), "igne isik");
  EXPECT_EQ(shared::normalize_identifier("Varyantlar"), "varyantlar");
  EXPECT_EQ(shared::normalize_identifier("SEÇENEK"), "secenek");
  // Spaces at the ends survive, so a caller that wants them gone has to trim. Â is lower-cased but
  // keeps its accent.
  EXPECT_EQ(shared::normalize_identifier(" Ölçü-Â "), " olcu-â ");
  // Texts of ASCII and Turkish letters fold alike whether or not another letter sends the rest
  // of the text through the Unicode mapping.
  for (const std::string text : {"ÇçĞğİıÖöŞşÜü", "IĞDIR İzmir", "ABC xyz-09 &/_>", "Kadın Gömlek",
                                 "şapka\tŞAPKA", "İ", "Ç"}) {
    EXPECT_EQ(shared::normalize_identifier(text) + "â", shared::normalize_identifier(text + "Â"))
        << text;
  }
  EXPECT_EQ(shared::normalize_identifier("ÇçĞğİıÖöŞşÜü"), "ccggiioossuu");
  EXPECT_EQ(shared::normalize_identifier("Ä"), "ä");
}

TEST(NormalizeRecord, AppliesTheMappingsInOrder) {
  const XmlRecord record = record_of({{"/U/Ad", " Çay "},
                                      {"/U/Kisa", "Kısa"},
                                      {"/U/Bos", "  "},
                                      {"/U/R", " u1 "},
                                      {"/U/R", "u2"},
                                      {"/U/R", "u1"},
                                      {"/U/R", ""},
                                      {"/U/R", "u3"},
                                      {"/U/R", "u4"},
                                      {"/U/R", "u5"},
                                      {"/U/R", "u6"},
                                      {"/U/Tek", " "}});
  const std::vector<FieldMappingRecord> mappings = {
      {" /U/Ad ", "name", std::nullopt},
      {"/U/Kisa", "name", std::nullopt},  // a later value wins
      {"/U/Yok", "name", std::nullopt},   // a later mapping without a value changes nothing
      {"/U/Yok", "brand", " Marka "},     // a default for a missing path
      {"/U/Bos", "currency", "TRY"},      // and for a blank one
      {"/U/Bos", "tax_rate", "  "},       // a blank default is none
      {"", "origin_country", "TR"},
      {"/U/R", "image_url", "unused.jpg"},
      {"/U/Tek", "image_url_2", std::nullopt},
  };
  // The eight texts of /U/R spread over five image fields: the empty one is dropped, and u5 and u6
  // find no field left. Image texts keep their spaces, so the padded u1 and the plain u1 both
  // remain. The later, blank /U/Tek does not erase u2 from image_url_2.
  NormalizedRecord expected = {
      {"name", "Kısa"},         {"brand", "Marka"},    {"currency", "TRY"},
      {"origin_country", "TR"}, {"image_url", " u1 "}, {"image_url_2", "u2"},
      {"image_url_3", "u1"},    {"image_url_4", "u3"}, {"image_url_5", "u4"}};
  EXPECT_EQ(normalize_record(record, mappings), expected);

  // An image default stands in only for a missing path. This path exists with blank text, so d.jpg
  // goes unused, whereas currency above takes its default for a blank text.
  const XmlRecord blank_image = record_of({{"/U/R", "  "}});
  EXPECT_EQ(normalize_record(blank_image,
                             std::vector<FieldMappingRecord>{{"/U/R", "image_url", "d.jpg"}}),
            NormalizedRecord{});
  EXPECT_EQ(normalize_record(blank_image,
                             std::vector<FieldMappingRecord>{{"/U/Yok", "image_url", "d.jpg"}}),
            (NormalizedRecord{{"image_url", "d.jpg"}}));
}

TEST(NormalizedRecordReaders, OptionNamesAndImages) {
  NormalizedRecord record = {{"option_1_value", "Kırmızı"},
                             {"option_2_name", "Colour "},
                             {"option_2_value", "x"},
                             {"option_3_name", "Kumaş"}};
  // A supplied name wins, trimmed, even if the slot has no value. The fallback needs a value in
  // the slot, so option 4 gets no name although x is offered.
  EXPECT_EQ(xml_option_name(record, "option_1_name", "option_1_value", "Renk"), "Renk");
  EXPECT_EQ(xml_option_name(record, "option_2_name", "option_2_value", "Beden"), "Colour");
  EXPECT_EQ(xml_option_name(record, "option_3_name", "option_3_value", ""), "Kumaş");
  EXPECT_EQ(xml_option_name(record, "option_4_name", "option_4_value", "x"), std::nullopt);
  EXPECT_EQ(xml_option_name({{"option_1_value", "1"}}, "option_1_name", "option_1_value", " "),
            std::nullopt);
  // Slot 3 is left out because it has a name but no value. Slot 1 appears as Renk, the name
  // assumed for an unnamed first option.
  EXPECT_THAT(option_names_for_rejection(record), ElementsAre("Renk", "Colour"));
  EXPECT_TRUE(has_any_option_value(std::nullopt, " ", "x"));
  EXPECT_FALSE(has_any_option_value(std::nullopt, " ", ""));

  // Pipe, semicolon and comma all split a text. Pieces are trimmed, empty ones skipped and repeats
  // dropped across fields, in order of first appearance; the variant's image is not collected.
  EXPECT_THAT(collect_product_image_urls({{"image_url", "a.jpg| b.jpg ;a.jpg"},
                                          {"image_url_2", "c.jpg,,b.jpg"},
                                          {"variant_image_url", "v.jpg"}}),
              ElementsAre("a.jpg", "b.jpg", "c.jpg"));

  NormalizedRecord product = {{"option_1_name", "Eski"}, {"option_1_value", "x"}, {"name", "Ad"}};
  // The product's own option fields are cleared, values included, so Eski and x both vanish. Beden
  // is not copied because its slot has no value.
  copy_option_names_to_product(
      product,
      {{"option_1_name", " Renk "}, {"option_1_value", "Mavi"}, {"option_2_name", "Beden"}});
  EXPECT_EQ(product, (NormalizedRecord{{"name", "Ad"}, {"option_1_name", "Renk"}}));

  OptionNameCounts names;
  OptionValueCounts values;
  // Counts add up over calls into the same maps. A value without an option name counts under its
  // slot's assumed name: Renk for slot 1, Seçenek for slot 3.
  collect_option_usage({{"option_1_value", "Mavi"}, {"option_3_value", "Pamuk"}}, names, values);
  collect_option_usage({{"option_1_value", "Mavi"}}, names, values);
  EXPECT_EQ(names, (OptionNameCounts{{"Renk", 2}, {"Seçenek", 1}}));
  EXPECT_EQ(values["Renk"]["Mavi"], 2);
}

TEST(RejectedOptions, MatchFoldedNamesOfTheProductAndItsVariants) {
  const NormalizedRecord product = {{"option_1_value", "Mavi"}};
  const std::vector<NormalizedRecord> variants = {
      {{"option_2_name", "Kumaş Tipi"}, {"option_2_value", "Pamuk"}}};
  EXPECT_FALSE(has_rejected_option(product, variants, {}));
  // The product carries only a value in slot 1, so what matches is the assumed name Renk, folded
  // to renk.
  EXPECT_TRUE(has_rejected_option(product, variants, {"renk"}));
  // An option on a variant alone is enough. Its name is folded before the comparison, and the
  // rejected names are passed already folded.
  EXPECT_TRUE(has_rejected_option(product, variants, {"kumas tipi"}));
  EXPECT_FALSE(has_rejected_option(product, variants, {"beden"}));
}

TEST(IdentityDefaults, TakeAProductCodeOutsideVariantElements) {
  // One id found on the product fills both external_product_code and group_code. Ids below a
  // variant container are passed over: in the first case 9 stands earlier in the record, yet the
  // trimmed 42 is taken.
  const struct {
    const char* name;
    XmlRecord record;
    NormalizedRecord mapped;
    NormalizedRecord expected;
  } cases[] = {
      {"an id element of the product",
       record_of({{"/P/Variants/V/productId", "9"}, {"/P/ProductID", " 42 "}}),
       {},
       {{"external_product_code", "42"}, {"group_code", "42"}}},
      {"only under variant elements", record_of({{"/P/Varyantlar/V/ProductId", "9"}}), {}, {}},
      {"only under a web shop's variations",
       record_of({{"/P/variations/variation/product_id", "9"}}),
       {},
       {}},
      {"a blank first suffix gives way",
       record_of({{"/P/productId", " "}, {"/P/urunKartiID", "UK-1"}}),
       {},
       {{"external_product_code", "UK-1"}, {"group_code", "UK-1"}}},
      {"mapped codes stay",
       record_of({{"/P/ProductID", "42"}}),
       {{"external_product_code", "A"}, {"group_code", "G"}},
       {{"external_product_code", "A"}, {"group_code", "G"}}},
  };
  for (const auto& c : cases) {
    NormalizedRecord product = c.mapped;
    apply_product_identity_defaults(product, c.record);
    EXPECT_EQ(product, c.expected) << c.name;
  }
}

TEST(FieldMappings, TheVocabularyAndTheConversionOfUnsavedItems) {
  const std::vector<std::string> variant_level = {"external_variant_code",
                                                  "sku",
                                                  "barcode",
                                                  "gtin",
                                                  "stock_quantity",
                                                  "sale_price",
                                                  "purchase_price",
                                                  "currency",
                                                  "tax_rate",
                                                  "desi",
                                                  "weight",
                                                  "option_1_name",
                                                  "option_1_value",
                                                  "option_2_name",
                                                  "option_2_value",
                                                  "option_3_name",
                                                  "option_3_value",
                                                  "variant_image_url"};
  for (const auto& name : variant_level) {
    EXPECT_TRUE(is_variant_scoped_target(name)) << name;
    EXPECT_TRUE(is_allowed_target_field(name)) << name;
  }
  for (const char* name : {"name", "image_url_5", "warranty_period_months", "product_condition"}) {
    EXPECT_TRUE(is_allowed_target_field(name)) << name;
    EXPECT_FALSE(is_variant_scoped_target(name)) << name;
  }
  // This check neither folds case nor trims. The conversion below accepts a padded target because
  // it trims first.
  EXPECT_FALSE(is_allowed_target_field("SKU"));
  EXPECT_FALSE(is_allowed_target_field(" sku"));

  const auto records = mapping_items_to_records({
      {"", " name ", std::nullopt, std::nullopt, false},     // claims "name", yields nothing
      {"/U/Ad", "name", std::nullopt, std::nullopt, false},  // skipped: "name" is claimed
      {"/U/Kod", "  ", std::nullopt, std::nullopt, false},   // blank target: skipped
      {" /U/Fiyat ", "sale_price", std::nullopt, " ", true},
      {"", "currency", std::nullopt, " TRY ", false},
  });
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].source_field_path, "/U/Fiyat");
  EXPECT_EQ(records[0].default_value, std::nullopt);
  EXPECT_EQ(records[1].target_field, "currency");
  EXPECT_EQ(records[1].default_value, "TRY");

  // An unknown target refuses the whole list, and the message shows it trimmed. In the second case
  // the first item claims name but yields nothing and the second is skipped as a repeat, so it
  // fails just like an empty list.
  const struct {
    std::vector<SaveFieldMappingItem> items;
    const char* failure;
  } refusals[] = {
      {{{"/U/Ad", " Kod ", std::nullopt, std::nullopt, false}}, "Desteklenmeyen hedef alan: Kod"},
      {{{"", "name", std::nullopt, std::nullopt, false},
        {"/U/Ad", "name", std::nullopt, std::nullopt, false}},
       "Simülasyon için en az bir alan eşleştirmesi gerekir."},
      {{}, "Simülasyon için en az bir alan eşleştirmesi gerekir."},
  };
  for (const auto& refusal : refusals) {
    EXPECT_EQ(kalvento::testing::user_error_text([&] { mapping_items_to_records(refusal.items); }),
              refusal.failure);
  }
}

}  // namespace
}  // namespace kalvento::core::import
