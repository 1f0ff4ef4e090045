/*
 * Checks how the bytes of an XML feed become product records with their variants, and how a walk
 * ends, cleanly or with a Turkish error text. Most tests go through extract, which pulls records
 * until there are none left and then takes the error. The corpus test runs each fixture twice, in
 * memory and in tiny reads, so that results cannot depend on where a read ends; shape turns the
 * records into JSON for comparison. The final test exercises XmlRecord without a feed.
 */
#include "core/import/record_extractor.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "support/db_rows.h"
#include "support/feed_fixtures.h"
#include "support/temp_dir.h"

namespace kalvento::core::import {
namespace {

using nlohmann::ordered_json;
using ::testing::HasSubstr;
using ::testing::Not;

// Hands out a few bytes per read, so that sequences and declarations fall across pieces.
class TrickleFeedStream : public FeedStream {
 public:
  // Keeps views, not a copy, so the caller's bytes have to outlive this stream and the ones
  // from_start makes.
  explicit TrickleFeedStream(std::string_view bytes) : bytes_(bytes), rest_(bytes) {}
  std::size_t read(std::span<char> buffer) override {
    // At most three bytes, fewer if the buffer or the rest is smaller, and 0 once the rest is used
    // up. A two-byte letter such as ş can thus be split between two reads. The braces around 3
    // give the list a single type, which std::min needs.
    const std::size_t count = std::min({buffer.size(), rest_.size(), std::size_t{3}});
    std::memcpy(buffer.data(), rest_.data(), count);
    rest_.remove_prefix(count);
    return count;
  }
  // Says that the end of the bytes is the end of the document, so an element still open there is
  // an error. A stream that answers true ends without one.
  bool cut() const override { return false; }
  // Starts again from bytes_, because rest_ has already lost what was read. The position of this
  // stream does not change.
  std::unique_ptr<FeedStream> from_start() const override {
    return std::make_unique<TrickleFeedStream>(bytes_);
  }

 private:
  // The whole input, never shortened.
  std::string_view bytes_;
  // The part still to be read; read moves its front forward.
  std::string_view rest_;
};

// Both members can be filled: truncated.xml gives two complete records and then an error, and the
// records read before the fault are kept.
struct Extraction {
  std::vector<XmlRecord> records;
  std::optional<XmlWalkError> error;
};

// Takes over the stream and runs the walk to its end. A null variant path means that no element is
// treated as a variant.
Extraction extract(std::unique_ptr<FeedStream> stream, const std::string& product_path,
                   const std::optional<std::string>& variant_path) {
  XmlRecordExtractor extractor(std::move(stream), product_path, variant_path);
  Extraction extraction;
  while (auto record = extractor.next_record()) extraction.records.push_back(std::move(*record));
  EXPECT_FALSE(extractor.next_record()) << "a finished walk stays finished";
  // Taken after the extra call above, so an error also has to survive being asked for another
  // record.
  extraction.error = extractor.error();
  return extraction;
}

// A record as {relative path: [texts]} in document order, its variants under "variants"; checks
// on the way that each path's value is its last text.
ordered_json shape(const XmlRecord& record, const std::string& product_path) {
  // ordered_json keeps the order of insertion and compares it too, so fields in the wrong order
  // fail even when their texts are right.
  ordered_json out = ordered_json::object();
  for (const XmlField& field : record.fields()) {
    // Compares addresses, not texts: value has to point at the field's own last text, and a field
    // must hold at least one.
    EXPECT_EQ(record.value(field.path), &field.texts.back()) << field.path;
    // With the product path /Urunler/Urun, /Urunler/Urun/Resim/@url becomes Resim/@url. This
    // relies on the field lying at or below the product path, as substr would otherwise cut in the
    // wrong place or throw.
    std::string name = field.path.substr(product_path.size());
    if (name.starts_with("/")) name.erase(0, 1);
    out[name] = field.texts;
  }
  // The key is left out when there are no variants, so rows about flat products need not mention
  // it.
  if (!record.variants().empty()) {
    ordered_json variants = ordered_json::array();
    for (const XmlRecord& variant : record.variants()) {
      // A variant's fields keep their full paths, so the same product path is cut off and names
      // such as Varyantlar/Varyant/id appear inside the variants as well.
      variants.push_back(shape(variant, product_path));
    }
    out["variants"] = variants;
  }
  return out;
}

// A null first or last skips that comparison, while a null error demands that the walk ends
// without one.
struct Case {
  const char* name;
  std::string fixture;
  // Serves both as the path to extract and as the prefix that shape cuts off.
  std::string product_path;
  std::optional<std::string> variant_path;
  std::size_t count;
  const char* first;  // shape of the first record
  const char* last;   // shape of the last record, when it says more
  const char* error;  // the end's text, when the walk ended by an error
};

// In the nested row three variants give just two Fiyat texts, "149,90" and "0". The product's own
// lists therefore cannot tell by position which text belongs to which variant, which is why each
// variant is also kept as a record of its own.
TEST(XmlRecordExtractor, ReadsTheCorpusAsRecords) {
  // When the variant path equals the product path, as in the grouped rows, the product is its own
  // single variant and its fields appear twice in the shape.
  const Case cases[] = {
      {"flat Turkish", "flat_turkish.xml", "/Urunler/Urun", std::nullopt, 2,
       R"({"UrunKodu":["TR-001"],"UrunAdi":["Pamuklu Tişört"],"Fiyat":["12,50"],"Stok":["15"],
           "Barkod":["8690000000011"],"Marka":["Işık Tekstil"],
           "Kategori":["Giyim > Kadın > Tişört"],
           "Resim":["https://cdn.tedarikci.example/tr-001.jpg"]})",
       nullptr, nullptr},
      {"paths are compared with their case", "flat_turkish.xml", "/urunler/urun", std::nullopt, 0,
       nullptr, nullptr, nullptr},
      {"attribute fields; a self-closing product yields nothing", "attribute_fields.xml",
       "/Urunler/Urun", std::nullopt, 2,
       R"({"@id":["1"],"@fiyat":["12,50"],"@stok":["Var"],"Ad":["Seramik Kupa"],
           "Resim/@sira":["1"],"Resim/@url":["https://cdn.tedarikci.example/kupa.jpg"],
           "Not/@marka":["A & B"]})",
       R"({"@id":["2"],"@fiyat":["7,25"],"@stok":["Yok"],"Ad":["Cam Bardak"]})", nullptr},
      {"nested variants", "nested_variants.xml", "/Urunler/Urun",
       "/Urunler/Urun/Varyantlar/Varyant", 2,
       R"({"UrunKodu":["NV-100"],"UrunAdi":["Basic Tişört"],"Marka":["Deniz"],
           "Kategori":["Giyim > Tişört"],"Resim":["https://cdn.tedarikci.example/nv-100.jpg"],
           "Varyantlar/Varyant/id":["Renk","Beden"],
           "Varyantlar/Varyant/Barkod":["8691111111111","8691111111111","8691111111128"],
           "Varyantlar/Varyant/secenek1Adi":["Renk","Beden","Renk"],
           "Varyantlar/Varyant/secenek1Deger":["Kırmızı","M","Mavi"],
           "Varyantlar/Varyant/Fiyat":["149,90","0"],
           "Varyantlar/Varyant/Stok":["4","4","Var"],
           "variants":[
             {"Varyantlar/Varyant/id":["Renk"],"Varyantlar/Varyant/Barkod":["8691111111111"],
              "Varyantlar/Varyant/secenek1Adi":["Renk"],
              "Varyantlar/Varyant/secenek1Deger":["Kırmızı"],
              "Varyantlar/Varyant/Fiyat":["149,90"],"Varyantlar/Varyant/Stok":["4"]},
             {"Varyantlar/Varyant/id":["Beden"],"Varyantlar/Varyant/Barkod":["8691111111111"],
              "Varyantlar/Varyant/secenek1Adi":["Beden"],
              "Varyantlar/Varyant/secenek1Deger":["M"],"Varyantlar/Varyant/Stok":["4"]},
             {"Varyantlar/Varyant/Barkod":["8691111111128"],
              "Varyantlar/Varyant/secenek1Adi":["Renk"],
              "Varyantlar/Varyant/secenek1Deger":["Mavi"],"Varyantlar/Varyant/Fiyat":["0"],
              "Varyantlar/Varyant/Stok":["Var"]}]})",
       nullptr, nullptr},
      {"attribute pairs inside variants", "spec_pairs.xml", "/catalog/item",
       "/catalog/item/options/option", 2, nullptr,
       R"({"code":["SP-2"],"label":["Örgü Hırka"],"options/option/sku":["SP-2-1"],
           "options/option/optionName":["Renk"],"options/option/optionValue":["Bej"],
           "variants":[{"options/option/sku":["SP-2-1"],"options/option/optionName":["Renk"],
                        "options/option/optionValue":["Bej"]}]})",
       nullptr},
      {"a variant path equal to the product path", "grouped_rows.xml", "/Urunler/Urun",
       "/Urunler/Urun", 3, nullptr,
       R"({"GrupKodu":["GR-2"],"StokKodu":["GR-2-L"],"UrunAdi":["Eşofman Altı"],
           "Renk":["Gri"],"Beden":["L"],"Fiyat":["349"],"Stok":["8"],
           "variants":[{"GrupKodu":["GR-2"],"StokKodu":["GR-2-L"],"UrunAdi":["Eşofman Altı"],
                        "Renk":["Gri"],"Beden":["L"],"Fiyat":["349"],"Stok":["8"]}]})",
       nullptr},
      {"namespaced RSS items", "rss_items.xml", "/rss/channel/item", std::nullopt, 2,
       R"({"g:id":["RS-1"],"title":["Bambu Kesme Tahtası"],"g:price":["189.90 TRY"],
           "g:brand":["Ağaç Ev"],"g:image_link":["https://img.example/rs-1.jpg"],
           "g:gtin":["8693333333331"]})",
       nullptr, nullptr},
      {"repeated images keep every text as written", "images.xml", "/Urunler/Urun", std::nullopt, 2,
       R"({"Kod":["IM-1"],"Resimler/Resim":[" https://cdn.example/im-1-a.jpg ",
           "https://cdn.example/im-1-b.jpg"," https://cdn.example/im-1-a.jpg ",
           "https://cdn.example/im-1-c.jpg"]})",
       R"({"Kod":["IM-2"],"Resimler/Resim":["https://cdn.example/im-2-a.jpg|https://cdn.example/im-2-b.jpg; https://cdn.example/im-2-a.jpg"]})",
       nullptr},
      {"CDATA joins its text; mixed content splits; text of the product itself is dropped",
       "cdata_mixed.xml", "/Urunler/Urun", std::nullopt, 2,
       R"({"Ad":["Tom & Jerry <Kupa> Seti"],"Aciklama":["Tom "," Jerry birlikte"],
           "Aciklama/b":["ve"],"Isaret":["a < > b"]})",
       R"({"Ad":["İkinci"]})", nullptr},
      {"references: characters and the predefined five resolve, others stay as written",
       "references.xml", "/Urunler/Urun", std::nullopt, 2,
       R"({"@kod":["Rü-1"],"Ad":["Süt ürünü"],"Not":["fiyat&nbsp;özel & indirimli"],
           "Sembol":["\"A'"]})",
       R"({"@kod":["R-2 &nbsp;"],"Ad":["Çay"]})", nullptr},
      {"a byte-order mark is skipped", "bom.xml", "/Urunler/Urun", std::nullopt, 2,
       R"({"Ad":["Şeker"]})", R"({"Ad":["Tuz"]})", nullptr},
      {"ISO-8859-9 keeps its Turkish letters", "iso_8859_9.xml", "/Urunler/Urun", std::nullopt, 2,
       R"({"Ad":["İşli Çorap Ğü"]})", R"({"Ad":["ığş"]})", nullptr},
      {"windows-1254 keeps its Turkish letters", "windows_1254.xml", "/Urunler/Urun", std::nullopt,
       2, R"({"Ad":["İşli Çorap Ğü"]})", R"({"Ad":["Fiyat € 5"]})", nullptr},
      {"invalid UTF-8 and refused control bytes become U+FFFD", "invalid_utf8.xml", "/Urunler/Urun",
       std::nullopt, 2, R"({"Ad":["Bozuk \ufffd bayt \ufffd"]})",
       R"({"Ad":["Yar\ufffdm \ufffd kod"],"Kod":["\ufffdX"]})", nullptr},
      {"a feed cut inside its third product", "truncated.xml", "/Urunler/Urun", std::nullopt, 2,
       R"({"Kod":["T-1"],"Ad":["Birinci"]})", R"({"Kod":["T-2"],"Ad":["İkinci"]})",
       "XML 6. satırda okunamadı: 'Ad' öğesi kapanmadan belge bitti"},
      {"an entity expansion bomb", "entity_bomb.xml", "/Urunler/Urun", std::nullopt, 0, nullptr,
       nullptr, "XML 4. satırda okunamadı: güvenli olmayan ENTITY tanımı"},
      {"no product at all", "no_product.xml", "/Urunler/Urun", std::nullopt, 0, nullptr, nullptr,
       nullptr},
  };
  for (const Case& c : cases) {
    // Lives through both runs of the inner loop, since the trickle stream only views it.
    const std::string bytes =
        kalvento::testing::file_bytes(kalvento::testing::feed_fixture(c.fixture));
    ASSERT_FALSE(bytes.empty()) << c.fixture;
    for (const bool trickle : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (trickle ? " (a few bytes a read)" : ""));
      std::unique_ptr<FeedStream> stream;
      if (trickle) {
        stream = std::make_unique<TrickleFeedStream>(bytes);
      } else {
        stream = std::make_unique<MemoryFeedStream>(bytes, false);
      }
      const Extraction got = extract(std::move(stream), c.product_path, c.variant_path);
      // Stops here on a wrong count, because front and back below need at least one record. Rows
      // that expect 0 records therefore leave first and last null.
      ASSERT_EQ(got.records.size(), c.count);
      if (c.first != nullptr) {
        EXPECT_EQ(shape(got.records.front(), c.product_path), ordered_json::parse(c.first));
      }
      if (c.last != nullptr) {
        EXPECT_EQ(shape(got.records.back(), c.product_path), ordered_json::parse(c.last));
      }
      if (c.error != nullptr) {
        ASSERT_TRUE(got.error.has_value());
        EXPECT_EQ(got.error->message(), c.error);
      } else {
        // The message is evaluated only when the expectation fails, that is, when there is an
        // error to read.
        EXPECT_FALSE(got.error.has_value()) << got.error->message();
      }
    }
  }
}

// Unlike the fields, the payload has its texts trimmed: " 7 " becomes "7". Under "values" a path
// has its last text, so R gives "b", while "repeated" lists both "a" and "b".
TEST(XmlRecordExtractor, WritesTheRawPayloadCompactlyInDocumentOrder) {
  const std::string feed =
      R"(<L><P k=" 7 "><Ad>Çay "demli"</Ad><R>a</R><R>b</R></P><P><x/></P><P/></L>)";
  XmlRecordExtractor extractor(std::make_unique<MemoryFeedStream>(feed, false), "/L/P",
                               std::nullopt);
  EXPECT_EQ(extractor.next_record()->raw_payload_json(),
            R"({"values":{"/L/P/@k":"7","/L/P/Ad":"Çay \"demli\"","/L/P/R":"b"},)"
            R"("repeated":{"/L/P/@k":["7"],"/L/P/Ad":["Çay \"demli\""],"/L/P/R":["a","b"]},)"
            R"("variants":[]})");
  // The empty x has neither text nor attribute, so this product has no fields but still counts as
  // a record. The self-closing P after it yields none.
  EXPECT_EQ(extractor.next_record()->raw_payload_json(),
            R"({"values":{},"repeated":{},"variants":[]})");
  EXPECT_FALSE(extractor.next_record());
}

// The variant path /L/V lies beside the product path, not below it. The V before the product
// matches it but has no product to belong to.
TEST(XmlRecordExtractor, AVariantOutsideEveryProductIsDropped) {
  const std::string feed = "<L><V><c>1</c></V><P><n>a</n><V><c>2</c></V></P></L>";
  XmlRecordExtractor extractor(std::make_unique<MemoryFeedStream>(feed, false), "/L/P", "/L/V");
  const auto record = extractor.next_record();
  ASSERT_TRUE(record);
  EXPECT_TRUE(record->variants().empty());
  // The text of the dropped variant must not leak into the product that follows.
  EXPECT_EQ(record->value("/L/V/c"), nullptr);
  // This V has the path /L/P/V, which is not the variant path, so its text is an ordinary field of
  // the product.
  EXPECT_EQ(*record->value("/L/P/V/c"), "2");
}

TEST(XmlRecordExtractor, AnExternalEntityEndsTheWalkAtOnceWithoutReadingIt) {
  kalvento::testing::TempDir dir;
  // A real file with a known text for the entity to point at, so that a walk that opened it would
  // have something to show.
  const auto marker = dir.path() / "marker.txt";
  // The unnamed stream is closed at the end of this statement, so the text is on disk before the
  // walk starts.
  std::ofstream(marker) << "GIZLI-ICERIK-42";
  std::string feed =
      kalvento::testing::file_bytes(kalvento::testing::feed_fixture("external_entity.xml"));
  // 11 is the length of MARKER_PATH. If the fixture lost that word, find would return npos and
  // replace would throw, so the test cannot pass without the real path.
  feed.replace(feed.find("MARKER_PATH"), 11, marker.string());

  const Extraction got =
      extract(std::make_unique<MemoryFeedStream>(feed, false), "/Urunler/Urun", std::nullopt);
  EXPECT_TRUE(got.records.empty());
  ASSERT_TRUE(got.error.has_value());
  EXPECT_EQ(got.error->message(), "XML 4. satırda okunamadı: güvenli olmayan ENTITY tanımı");
  EXPECT_THAT(got.error->message(), Not(HasSubstr("GIZLI")));
}

// The third product is still open when the bytes run out. With true for a cut stream it is dropped
// silently; with false the same bytes would be reported as an element that was never closed.
TEST(XmlRecordExtractor, AStreamCutAtItsCapEndsLikeTheDocument) {
  const std::string feed = "<L><P><n>1</n></P><P><n>2</n></P><P><n>3";
  const Extraction got =
      extract(std::make_unique<MemoryFeedStream>(feed, true), "/L/P", std::nullopt);
  EXPECT_EQ(got.records.size(), 2u);
  EXPECT_FALSE(got.error.has_value());
}

// The byte 0x81 has no character in windows-1254. It sits in the second product, with a sound one
// on either side.
TEST(XmlRecordExtractor, AByteTheDeclaredEncodingLacksEndsTheWalkWithTheDecodersText) {
  const std::string feed =
      "<?xml version=\"1.0\" encoding=\"windows-1254\"?>\n"
      "<L><P><n>a</n></P><P><n>b\x81</n></P><P><n>c</n></P></L>";
  const Extraction got =
      extract(std::make_unique<MemoryFeedStream>(feed, false), "/L/P", std::nullopt);
  // The bound leaves open whether the first product is handed out before the decoder meets the bad
  // byte. The second and third must not appear.
  EXPECT_LE(got.records.size(), 1u);
  ASSERT_TRUE(got.error.has_value());
  EXPECT_EQ(got.error->message(),
            "XML 1. satırda okunamadı: bazı baytlar belgenin bildirdiği karakter kodlamasıyla "
            "çözülemiyor");
}

// Every fault the parser reports reaches the seller in Turkish, inside the line-number frame.
TEST(XmlRecordExtractor, TellsWhyAFeedCannotBeReadInTheUsersWords) {
  // Long enough to exceed the length allowed for one unbroken piece, once as an attribute value
  // and once as a comment.
  const std::string long_piece(11'000'000, 'a');
  const struct {
    std::string feed;
    const char* error;
  } cases[] = {
      {"", "XML 1. satırda okunamadı: belge boş"},
      {"<L>\n<P><Ad>x", "XML 2. satırda okunamadı: 'Ad' öğesi kapanmadan belge bitti"},
      {"<L><P></L>", "XML 1. satırda okunamadı: 'P' öğesi 'L' etiketiyle kapatılmış"},
      {"<L><P b=\"" + long_piece + "\"/></L>",
       "XML 1. satırda okunamadı: belgede okunabilecek uzunluğu aşan, bölünmeden yazılmış bir "
       "parça var (bir etiket, öznitelik veya yorum)"},
      {"<L><!--" + long_piece + "--></L>",
       "XML 1. satırda okunamadı: belgede okunabilecek uzunluğu aşan, bölünmeden yazılmış bir "
       "parça var (bir etiket, öznitelik veya yorum)"},
      {"<L><P>A & B</P></L>",
       "XML 1. satırda okunamadı: '<' veya '&' işaretinden sonra bir ad bekleniyordu; metin "
       "içindeki '<' yerine '&lt;', '&' yerine '&amp;' yazılmalı"},
      {"<L><P>x</P></L><L/>",
       "XML 1. satırda okunamadı: kök öğe bittikten sonra fazladan içerik var"},
      {"<L><P a=1/></L>", "XML 1. satırda okunamadı: bir öznitelik değeri tırnakla başlamıyor"},
  };
  for (const auto& c : cases) {
    const Extraction got =
        extract(std::make_unique<MemoryFeedStream>(c.feed, false), "/L/P", std::nullopt);
    ASSERT_TRUE(got.error.has_value()) << c.error;
    EXPECT_EQ(got.error->message(), c.error);
  }
}

// Inserts 40 paths twice over. The first round creates the fields, and the second has to find each
// of them again and append to it, so there are still 40 fields, with the texts "0" and "1".
TEST(XmlRecord, KeepsEveryPathOfALargeRecordInDocumentOrder) {
  XmlRecord record;
  for (int round = 0; round < 2; ++round) {
    for (int i = 0; i < 40; ++i) record.insert("/P/f" + std::to_string(i), std::to_string(round));
  }
  ASSERT_EQ(record.fields().size(), 40u);
  for (int i = 0; i < 40; ++i) {
    const std::string path = "/P/f" + std::to_string(i);
    EXPECT_EQ(record.fields()[i].path, path);
    // The second round wrote "1", and the last text is the value.
    EXPECT_EQ(*record.value(path), "1");
    EXPECT_EQ(record.repeated(path)->size(), 2u);
  }
  // One past the last path. It begins with the existing /P/f4, so a lookup that settled for a
  // prefix would wrongly find something.
  EXPECT_EQ(record.value("/P/f40"), nullptr);
  // A copy has to answer lookups by itself, up to the last path inserted.
  const XmlRecord copy = record;
  EXPECT_EQ(*copy.value("/P/f39"), "1");
}

}  // namespace
}  // namespace kalvento::core::import
