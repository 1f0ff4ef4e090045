/*
 * Checks how a feed sample turns into an `XmlAnalysis`: which repeating element is taken for the
 * product, how variants are arranged and which fields a product holds. Most tests build a small
 * document in place, run it through `analyze` and compare exact scores, paths and texts; the
 * others read fixture files through `analyze_fixture`. The later tests pass the analysis on to
 * `to_json`, `analysis_failure` and `settle_product_node_path`, which write it out, explain an
 * empty result or settle on a product path. Scores and texts are compared literally, so a change
 * in weighting or wording shows up here.
 */
#include "core/import/xml_analyzer.h"

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "support/db_rows.h"
#include "support/feed_fixtures.h"
#include "support/user_error_text.h"

namespace kalvento::core::import {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// `count` copies of `item` inside `<root>`.
std::string repeated(const std::string& root, const std::string& item, int count) {
  std::string xml = "<" + root + ">";
  for (int i = 0; i < count; ++i) xml += item;
  return xml + "</" + root + ">";
}

// `cut` tells the analyzer that the sample stops before the feed does, which changes how an
// unfinished end is reported; see `SaysWhyAFeedWithoutCandidatesHasNone`.
XmlAnalysis analyze(const std::string& xml, bool cut = false) {
  return XmlAnalyzer::analyze(FeedSample{xml, cut});
}

XmlAnalysis analyze_fixture(const std::string& name) {
  return analyze(kalvento::testing::file_bytes(kalvento::testing::feed_fixture(name)));
}

TEST(XmlAnalyzer, ScoresTheRepeatingProductElement) {
  const XmlAnalysis analysis =
      analyze(repeated("Urunler",
                       "<Urun><UrunAdi>a</UrunAdi><Fiyat>1</Fiyat><Stok>2</Stok><Barkod>3</Barkod>"
                       "<Marka>m</Marka><Kategori>k</Kategori><Resim>r</Resim></Urun>",
                       500));
  ASSERT_FALSE(analysis.node_candidates.empty());
  // Candidates come best first, so the front one is the one suggested below. The check for an
  // empty list has to be an ASSERT, because `front()` on an empty vector is undefined.
  const XmlNodeCandidate& best = analysis.node_candidates.front();
  EXPECT_EQ(best.path, "/Urunler/Urun");
  EXPECT_EQ(best.count, 500);
  EXPECT_EQ(best.depth, 2);
  // 310 is less than the 500 occurrences, whereas three occurrences score a full 3 in the depth
  // test below, so a large count does not enter the score in full.
  EXPECT_EQ(best.score, 310);
  EXPECT_THAT(best.matched_fields,
              ElementsAre("Ürün adı", "Fiyat", "Stok", "Barkod", "Marka", "Kategori", "Görsel"));
  // Confidence tops out at 100 here although the score is 310; in the JSON test below a score of
  // 27 gives a confidence of 27.
  EXPECT_EQ(analysis.confidence, 100);
  EXPECT_EQ(analysis.suggested_product_node_path, "/Urunler/Urun");
  // The root occurs once and does not repeat, so it must not be offered as a product element.
  for (const auto& node : analysis.node_candidates) EXPECT_NE(node.path, "/Urunler");
  EXPECT_EQ(analysis.suggested_variant_mode, "single");
  EXPECT_EQ(analysis.variant_confidence, 40);
}

TEST(XmlAnalyzer, DeepProductElementsLoseSixPointsALevelFromSeven) {
  // Six is the last depth without a deduction, seven and eight are the first two with one.
  for (const int depth : {6, 7, 8}) {
    std::string open;
    std::string close;
    // Adds depth - 2 wrappers; `Liste` and `Kayit` supply the last two levels. For depth 6 that is
    // l1 to l4, then `Liste` at 5 and `Kayit` at 6.
    for (int level = 1; level < depth - 1; ++level) {
      open += fmt::format("<l{}>", level);
      // Each closing tag goes in front of the earlier ones, so that the innermost wrapper closes
      // first.
      close = fmt::format("</l{}>", level) + close;
    }
    const XmlAnalysis analysis =
        analyze(open + repeated("Liste", "<Kayit><x>1</x></Kayit>", 3) + close);
    ASSERT_FALSE(analysis.node_candidates.empty()) << depth;
    const XmlNodeCandidate& best = analysis.node_candidates.front();
    EXPECT_EQ(best.depth, depth);
    // The three occurrences give 3, and no field matches. Depth 6 stays at 3, depth 7 gives 3 - 6
    // = -3 and depth 8 gives 3 - 12 = -9. A negative score does not drop the candidate from the
    // list.
    EXPECT_EQ(best.score, 3 + (depth >= 7 ? 36 - 6 * depth : 0)) << depth;
  }
  EXPECT_THAT(analyze("<a/><a/>").node_candidates, IsEmpty());
}

TEST(XmlAnalyzer, SuggestsTheVariantArrangement) {
  // Each row pairs a feed with the expected mode, variant path and confidence. Confidence falls
  // with the evidence: 100 for nested variant elements, 85 for a shared group code, 65 for options
  // that only come with a code, and 40 when nothing points to variants. Only the nested mode has a
  // variant path.
  const struct {
    const char* name;
    std::string xml;
    const char* mode;
    std::optional<std::string> variant_path;
    std::int64_t confidence;
  } cases[] = {
      {"nested variant elements",
       repeated("Urunler",
                "<Urun><Ad>a</Ad><Varyantlar><Varyant><Renk>r</Renk><Beden>b</Beden>"
                "<Barkod>1</Barkod><Fiyat>2</Fiyat></Varyant><Varyant><Renk>s</Renk>"
                "<Beden>c</Beden><Barkod>3</Barkod><Fiyat>4</Fiyat></Varyant></Varyantlar></Urun>",
                4),
       "nested", "/Urunler/Urun/Varyantlar/Varyant", 100},
      {"repeated images are no variants",
       repeated("Urunler",
                "<Urun><Ad>a</Ad><Resimler><Resim>1</Resim><Resim>2</Resim><Resim>3</Resim>"
                "</Resimler></Urun>",
                4),
       "single", std::nullopt, 40},
      {"a web shop's variations",
       kalvento::testing::file_bytes(kalvento::testing::feed_fixture("web_shop_variations.xml")),
       "nested", "/products/product/variations/variation", 100},
      {"rows sharing a group code",
       kalvento::testing::file_bytes(kalvento::testing::feed_fixture("grouped_rows.xml")),
       "grouped_rows", std::nullopt, 85},
      {"options with a variant code",
       repeated("Urunler", "<Urun><Ad>a</Ad><Renk>r</Renk><Barkod>1</Barkod></Urun>", 3), "auto",
       std::nullopt, 65},
      {"neither", repeated("Urunler", "<Urun><Ad>a</Ad><Fiyat>1</Fiyat></Urun>", 3), "single",
       std::nullopt, 40},
  };
  for (const auto& c : cases) {
    const XmlAnalysis analysis = analyze(c.xml);
    EXPECT_EQ(analysis.suggested_variant_mode, c.mode) << c.name;
    // Both sides are optionals, so a row with `nullopt` also fails if a path is suggested where
    // none belongs.
    EXPECT_EQ(analysis.suggested_variant_node_path, c.variant_path) << c.name;
    EXPECT_EQ(analysis.variant_confidence, c.confidence) << c.name;
  }
}

TEST(XmlAnalyzer, ListsTheFieldsAndTheFirstProductsValues) {
  // The two products differ on purpose: `Resim` repeats within the first and is missing from the
  // second, and `Ek` holds an element in one but plain text in the other.
  const XmlAnalysis analysis = analyze(
      "<Urunler>"
      "<Urun id=\"7\"><Ad>A &amp; B</Ad><Resim>r1</Resim><Resim> r2 </Resim><Ek><Not>n</Not></Ek>"
      "<Fiyat para=\"TL\">12</Fiyat></Urun>"
      "<Urun id=\"8\"><Ad>C</Ad><Ek>duz</Ek></Urun>"
      "</Urunler>");
  ASSERT_EQ(analysis.suggested_product_node_path, "/Urunler/Urun");
  // Returns the repeat count of the named field, or -1 when there is no such field, so an absent
  // name cannot pass for a real count.
  const auto field = [&](const std::string& name) {
    for (const auto& candidate : analysis.field_candidates) {
      if (candidate.name == name) return candidate.repeat_count;
    }
    return std::int64_t{-1};
  };
  std::vector<std::string> names;
  for (const auto& candidate : analysis.field_candidates) names.push_back(candidate.name);
  // "Ek" has an element below it in the first product: only its child is a field.
  EXPECT_THAT(names, ElementsAre("@id", "Ad", "Ek/Not", "Fiyat", "Fiyat/@para", "Resim"));
  EXPECT_EQ(field("Resim"), 2);
  // `Ad` stands once in each of the two products and still counts 1: repeats are counted within a
  // product, not over the feed.
  EXPECT_EQ(field("Ad"), 1);

  // Six entries for seven values, because both `Resim` elements share one entry. It is an ASSERT
  // since the lines below index up to 5.
  ASSERT_EQ(analysis.sample_fields.size(), 6u);
  const XmlSampleField& id = analysis.sample_fields[0];
  EXPECT_EQ(id.path, "/Urunler/Urun/@id");
  EXPECT_EQ(id.name, "@id");
  EXPECT_EQ(id.value, "7");
  const XmlSampleField& name = analysis.sample_fields[1];
  EXPECT_EQ(name.value, "A & B") << "a reference joins the text around it";
  EXPECT_EQ(name.repeat_count, 1);
  const XmlSampleField& images = analysis.sample_fields[2];
  EXPECT_EQ(images.name, "Resim");
  // The second image is written as " r2 " in the feed; the spaces around it are trimmed.
  EXPECT_THAT(images.values, ElementsAre("r1", "r2"));
  EXPECT_EQ(images.repeat_count, 2);
  // A sample field is named by its last step alone, where the field candidate above is called
  // "Ek/Not". The order differs too: candidates are sorted by name, while here `Resim` comes
  // before `Not`, and `@para` before the `Fiyat` element that carries it.
  EXPECT_EQ(analysis.sample_fields[3].name, "Not");
  EXPECT_EQ(analysis.sample_fields[4].name, "@para");
  EXPECT_EQ(analysis.sample_fields[5].path, "/Urunler/Urun/Fiyat");
}

TEST(XmlAnalyzer, TellsWhichFieldsRepeatTheirValuesAcrossProducts) {
  const XmlAnalysis analysis = analyze_fixture("web_shop_variations.xml");
  std::vector<std::string> recurring;
  for (const auto& candidate : analysis.field_candidates) {
    if (candidate.repeats_across_products) recurring.push_back(candidate.name);
  }
  // Option names and values recur; codes, prices and the product's own texts stand in one product
  // each, however often within it (the second product's three variations share one price).
  EXPECT_THAT(recurring, ElementsAre("attributes/attribute/name",
                                     "variations/variation/attributes/attribute/name",
                                     "variations/variation/attributes/attribute/option"));

  // Attributes are judged like elements: "gomlek" stands in both products, so `@kind` recurs,
  // while the codes 1 and 2 differ.
  const XmlAnalysis attributes =
      analyze("<L><P kind=\"gomlek\"><Kod>1</Kod></P><P kind=\"gomlek\"><Kod>2</Kod></P></L>");
  ASSERT_EQ(attributes.field_candidates.size(), 2u);
  EXPECT_EQ(attributes.field_candidates[0].name, "@kind");
  EXPECT_TRUE(attributes.field_candidates[0].repeats_across_products);
  EXPECT_FALSE(attributes.field_candidates[1].repeats_across_products);
}

TEST(XmlAnalyzer, WritesTheAnswerInItsKeyOrder) {
  const auto json = to_json(analyze("<L><P a=\"1\"><name>x</name></P><P><name>y</name></P></L>"));
  // Comparing the dumped text instead of parsed JSON makes the key order part of the check. `name`
  // scores 2 for its two occurrences; `P`, which occurs as often, scores 27 with one matched
  // field.
  EXPECT_EQ(json.dump(),
            R"({"sample_bytes":55,"suggested_product_node_path":"/L/P",)"
            R"("suggested_variant_mode":"single","suggested_variant_node_path":null,)"
            R"("variant_confidence":40,"confidence":27,)"
            R"("node_candidates":[{"path":"/L/P","count":2,"depth":2,"score":27,)"
            R"("matched_fields":["Ürün adı"]},{"path":"/L/P/name","count":2,"depth":3,"score":2,)"
            R"("matched_fields":[]}],)"
            R"("field_candidates":[{"path":"/L/P/@a","name":"@a","repeat_count":1,)"
            R"("repeats_across_products":false},{"path":"/L/P/name","name":"name",)"
            R"("repeat_count":1,"repeats_across_products":false}],)"
            R"("sample_fields":[{"path":"/L/P/@a","name":"@a","value":"1","values":["1"],)"
            R"("repeat_count":1},{"path":"/L/P/name","name":"name","value":"x","values":["x"],)"
            R"("repeat_count":1}]})");
}

TEST(XmlAnalyzer, SaysWhyAFeedWithoutCandidatesHasNone) {
  const XmlAnalysis empty = analyze("");
  EXPECT_EQ(empty.sample_bytes, 0);
  EXPECT_THAT(empty.node_candidates, IsEmpty());
  EXPECT_EQ(to_json(empty)["suggested_variant_mode"], "single");
  EXPECT_EQ(analysis_failure(empty), "XML 1. satırda okunamadı: belge boş");

  const XmlAnalysis broken = analyze("<L>\n<P><n>1</n></P>\n</X>");
  EXPECT_EQ(analysis_failure(broken),
            "XML 3. satırda okunamadı: 'L' öğesi 'X' etiketiyle kapatılmış");
  // With `cut` set, the unfinished `<P` is not reported as a syntax error. The 64 MB text appears
  // for these few bytes as well, so it depends on the flag and not on the sample's size.
  EXPECT_EQ(analysis_failure(analyze("<L><P><n>1</n></P><P", true)),
            "XML'in ilk 64 MB'ında ürün node adayı bulunamadı.");

  // A readable feed without a product is no analysis failure; the error is raised only when a
  // product path has to be settled, with the text the caller passes in.
  const XmlAnalysis plain = analyze_fixture("no_product.xml");
  EXPECT_EQ(analysis_failure(plain), std::nullopt);
  EXPECT_EQ(kalvento::testing::user_error_text(
                [&] { settle_product_node_path(plain, kNoNodeCandidateText); }),
            "XML içinde ürün node adayı bulunamadı.");

  // Candidates found before the error stand.
  const XmlAnalysis truncated = analyze_fixture("truncated.xml");
  EXPECT_EQ(analysis_failure(truncated), std::nullopt);
  EXPECT_EQ(settle_product_node_path(truncated, kNoNodeCandidateText), "/Urunler/Urun");
}

}  // namespace
}  // namespace kalvento::core::import
