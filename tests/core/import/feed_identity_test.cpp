#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "support/feed_import_test.h"

namespace kalvento::core::import {
namespace {

using nlohmann::json;
using nlohmann::ordered_json;
using Texts = std::vector<std::string>;

constexpr const char* kNoneMissing = "Bu importta XML'de kaybolan ürün veya varyant bulunmadı.";

json mapping(const std::string& path, const std::string& target) {
  return {{"source_field_path", path}, {"target_field", target}};
}

// The seller's feeds change from one day to the next in ordinary ways (an element renamed, sent
// empty, a file saved in another encoding): what the catalog holds stays itself, on sale, and the
// run says what it could not read. Each case publishes its source's products on the generic
// shop, then imports the changed feed with no grace days and runs what the run queued.
class FeedIdentityTest : public kalvento::testing::FeedImportTest {};

// One product whose nine variants (three colours by three sizes) are elements of it, each with
// its stock code, barcode, price, stock and options.
const json kNestedMappings = json::array({
    mapping("/Urunler/Urun/UrunKodu", "external_product_code"),
    mapping("/Urunler/Urun/UrunAdi", "name"),
    mapping("/Urunler/Urun/Varyantlar/Varyant/StokKodu", "sku"),
    mapping("/Urunler/Urun/Varyantlar/Varyant/Barkod", "barcode"),
    mapping("/Urunler/Urun/Varyantlar/Varyant/Fiyat", "sale_price"),
    mapping("/Urunler/Urun/Varyantlar/Varyant/Stok", "stock_quantity"),
    mapping("/Urunler/Urun/Varyantlar/Varyant/Renk", "option_1_value"),
    mapping("/Urunler/Urun/Varyantlar/Varyant/Beden", "option_2_value"),
});

// How a feed gives each variant's stock code: `code` formats the element from the code.
struct NestedFeed {
  std::string code = "<StokKodu>{}</StokKodu>";
  bool variation_ids = false;
  int first_stock = 5;  // the first variant's; the others have 5
  std::string sku_prefix = "TS";
  std::string declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
};

std::string nested_feed(const NestedFeed& feed) {
  std::string variants;
  int n = 0;
  for (const char* colour : {"Kırmızı", "Mavi", "Siyah"}) {
    for (const char* size : {"S", "M", "L"}) {
      ++n;
      const std::string sku = fmt::format("{}-{}-{}", feed.sku_prefix, n, size);
      variants += fmt::format(
          "<Varyant>{}{}<Barkod>869000000000{}</Barkod><Fiyat>199,90</Fiyat><Stok>{}</Stok>"
          "<Renk>{}</Renk><Beden>{}</Beden></Varyant>",
          feed.variation_ids ? fmt::format("<VaryasyonID>V-{}</VaryasyonID>", n) : "",
          fmt::format(fmt::runtime(feed.code), sku), n, n == 1 ? feed.first_stock : 5, colour,
          size);
    }
  }
  return feed.declaration +
         "<Urunler><Urun><UrunKodu>TS-1</UrunKodu><UrunAdi>Basic Tişört</UrunAdi><Varyantlar>" +
         variants + "</Varyantlar></Urun></Urunler>";
}

Texts nine_variants(const std::string& sku_prefix, int first_stock) {
  Texts expected;
  int n = 0;
  for (const char* colour : {"Kırmızı", "Mavi", "Siyah"}) {
    for (const char* size : {"S", "M", "L"}) {
      ++n;
      expected.push_back(fmt::format("{}-{}-{}|869000000000{}|{}|{}|active|{}", sku_prefix, n, size,
                                     n, colour, size, n == 1 ? first_stock : 5));
    }
  }
  return expected;
}

Texts sent_nine(const std::string& sku_prefix, int first_stock) {
  Texts expected;
  int n = 0;
  for (const char* size : {"S", "M", "L", "S", "M", "L", "S", "M", "L"}) {
    ++n;
    expected.push_back(
        fmt::format("{}-{}-{}|199.9|{}", sku_prefix, n, size, n == 1 ? first_stock : 5));
  }
  return expected;
}

constexpr const char* kVariantColumns =
    "v.sku, v.barcode, v.option_1_value, v.option_2_value, v.status, v.stock_quantity";

TEST_F(FeedIdentityTest, ARenamedOrEmptiedStockCodeElementKeepsEveryVariantItself) {
  const std::string sku_warning =
      "Eşlenen SKU alanı (/Urunler/Urun/Varyantlar/Varyant/StokKodu) 1 kayıtta yok veya boş "
      "geldi; var olan varyantlar kayıtlı değerini korudu. Tedarikçi alanın adını "
      "değiştirdiyse alan eşleştirmesini güncelleyin.";
  json with_variation_ids = kNestedMappings;
  with_variation_ids.push_back(
      mapping("/Urunler/Urun/Varyantlar/Varyant/VaryasyonID", "external_variant_code"));
  const struct {
    const char* name;
    std::string code;  // the stock code element of the second feed
    bool variation_ids;
  } cases[] = {
      {"renamed", "<StokKod>{}</StokKod>", false},
      {"sent empty", "<StokKodu></StokKodu>", false},
      {"self-closed", "<StokKodu/>", false},
      {"renamed, with a variation id mapped", "<StokKod>{}</StokKod>", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = fmt::format("nested-{}.xml", sources_ + 1);
    const std::int64_t source =
        file_source(write_feed(file, nested_feed({.variation_ids = c.variation_ids})),
                    c.variation_ids ? with_variation_ids : kNestedMappings);
    import(source);
    publish(source);
    // The next day the first size has 3 left, and the code element is no longer what it was.
    write_feed(file,
               nested_feed({.code = c.code, .variation_ids = c.variation_ids, .first_stock = 3}));
    later();

    const ordered_json result = import(source);
    EXPECT_EQ(variants_of(source, kVariantColumns), nine_variants("TS", 3));
    EXPECT_EQ(result["missing_summary"]["message"], kNoneMissing);
    EXPECT_EQ(result["warnings"], ordered_json::array({sku_warning}));
    EXPECT_THAT(result["items"][0]["message"].get<std::string>(),
                ::testing::HasSubstr("SKU alanı (/Urunler/Urun/Varyantlar/Varyant/StokKodu) "
                                     "kayıtta yok veya boş; kayıtlı değer korundu."));
    run_due_jobs();
    EXPECT_EQ(sent_for(source), std::vector<Texts>{sent_nine("TS", 3)})
        << "the first size's new stock, under the stored codes, and no stock 0";
  }
}

// Mappings of a feed with one row per variant: the rows of a product share its group code, and
// each row has a code of its own.
const json kRowMappings = json::array({
    mapping("/Urunler/Urun/Grup", "group_code"),
    mapping("/Urunler/Urun/Kod", "external_product_code"),
    mapping("/Urunler/Urun/Sku", "sku"),
    mapping("/Urunler/Urun/Barkod", "barcode"),
    mapping("/Urunler/Urun/Ad", "name"),
    mapping("/Urunler/Urun/Fiyat", "sale_price"),
    mapping("/Urunler/Urun/Stok", "stock_quantity"),
    mapping("/Urunler/Urun/Beden", "option_2_value"),
});

// Products G01 … G{count}, each a row per size 36 to 42; `group` formats the group element from
// the group code.
Texts sized_rows(int first, int count, const std::string& group = "<Grup>{}</Grup>") {
  Texts rows;
  for (int n = first; n < first + count; ++n) {
    for (const char* size : {"36", "38", "40", "42"}) {
      rows.push_back(
          fmt::format("{0}<Kod>K{1:02}-{2}</Kod><Sku>S{1:02}-{2}</Sku><Barkod>869{1:02}{2}</Barkod>"
                      "<Ad>Ürün {1}</Ad><Fiyat>100</Fiyat><Stok>12</Stok><Beden>{2}</Beden>",
                      fmt::format(fmt::runtime(group), fmt::format("G{:02}", n)), n, size));
    }
  }
  return rows;
}

TEST_F(FeedIdentityTest, ARenamedOrEmptiedGroupElementSplitsNoProduct) {
  const std::string group_warning =
      "Eşlenen Grup kodu alanı (/Urunler/Urun/Grup) 32 kayıtta yok veya boş geldi; var olan "
      "varyantlar kayıtlı ürünlerinde kaldı. Tedarikçi alanın adını değiştirdiyse alan "
      "eşleştirmesini güncelleyin.";
  Texts eight_products;
  for (int n = 1; n <= 8; ++n) eight_products.push_back(fmt::format("G{:02}|active|4", n));
  const struct {
    const char* name;
    std::string group;
  } cases[] = {
      {"renamed", "<GrupKodu>{}</GrupKodu>"},
      {"sent empty", "<Grup></Grup>"},
      {"self-closed", "<Grup/>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = fmt::format("rows-{}.xml", sources_ + 1);
    const std::int64_t source = file_source(flat_feed(file, sized_rows(1, 8)), kRowMappings);
    import(source);
    publish(source);
    flat_feed(file, sized_rows(1, 8, c.group));
    later();

    const ordered_json result = import(source);
    EXPECT_EQ(rows(fmt::format("SELECT p.group_code, p.status, COUNT(v.id) FROM products p "
                               "JOIN product_variants v ON v.product_id = p.id "
                               "WHERE p.xml_source_id = {} GROUP BY p.id ORDER BY p.id",
                               source)),
              eight_products);
    EXPECT_EQ(variants_of(source, "COUNT(*), SUM(v.status = 'active'), SUM(v.stock_quantity)"),
              Texts{"32|32|384"});
    EXPECT_EQ(result["created_items"], 0);
    EXPECT_EQ(result["missing_summary"]["message"], kNoneMissing);
    EXPECT_EQ(result["warnings"], ordered_json::array({group_warning}));
    EXPECT_EQ(result["items"][0]["message"],
              "Ürün güncellendi. Grup kodu alanı (/Urunler/Urun/Grup) kayıtta yok veya boş; "
              "kayıtlı değer korundu.");
    run_due_jobs();
    EXPECT_THAT(sent_for(source), ::testing::IsEmpty());
  }
}

// The drop guard weighs the products the catalog had that the feed still reaches: a feed whose
// products all came under new codes has not kept the old ones, however many rows it brings.
TEST_F(FeedIdentityTest, TheDropGuardCountsTheExistingProductsAFeedReaches) {
  const std::string file = "renumbered.xml";
  const std::int64_t source = file_source(flat_feed(file, sized_rows(1, 10)), kRowMappings);
  import(source);
  publish(source);
  // Two of the ten products stay; twenty come under new codes.
  Texts renumbered = sized_rows(1, 2);
  for (const std::string& row : sized_rows(11, 20)) renumbered.push_back(row);
  flat_feed(file, renumbered);
  later();

  const ordered_json result = import(source);
  EXPECT_EQ(result["missing_summary"]["message"],
            "XML ürün sayısı önceki başarılı import'a göre %70+ düştüğü için otomatik pasife "
            "alma durduruldu.");
  EXPECT_EQ(result["missing_summary"]["safety_blocked"], true);
  EXPECT_EQ(rows(fmt::format("SELECT status, COUNT(*) FROM products WHERE xml_source_id = {} "
                             "GROUP BY status",
                             source)),
            Texts{"active|30"});
  run_due_jobs();
  EXPECT_THAT(sent_for(source), ::testing::IsEmpty());
}

// The same text in windows-1254, as a supplier's file saved without saying so: every Turkish
// letter becomes a byte the UTF-8 reader cannot decode.
std::string windows_1254(std::string text) {
  const std::pair<const char*, char> letters[] = {
      {"ı", '\xFD'}, {"İ", '\xDD'}, {"ş", '\xFE'}, {"Ş", '\xDE'}, {"ğ", '\xF0'}, {"Ğ", '\xD0'},
      {"ü", '\xFC'}, {"Ü", '\xDC'}, {"ö", '\xF6'}, {"Ö", '\xD6'}, {"ç", '\xE7'}, {"Ç", '\xC7'}};
  for (const auto& [letter, byte] : letters) {
    for (std::size_t at = text.find(letter); at != std::string::npos; at = text.find(letter, at)) {
      text.replace(at, std::string_view(letter).size(), 1, byte);
    }
  }
  return text;
}

TEST_F(FeedIdentityTest, AnUndeclaredWindows1254FeedKeepsCodesAndOptionValues) {
  const std::string file = "encoding.xml";
  const std::int64_t source =
      file_source(write_feed(file, nested_feed({.sku_prefix = "ŞRT"})), kNestedMappings);
  import(source);
  publish(source);
  write_feed(file,
             windows_1254(nested_feed({.first_stock = 3, .sku_prefix = "ŞRT", .declaration = ""})));
  later();

  const ordered_json result = import(source);
  EXPECT_EQ(variants_of(source, kVariantColumns), nine_variants("ŞRT", 3));
  EXPECT_EQ(rows(fmt::format("SELECT name FROM products WHERE xml_source_id = {}", source)),
            Texts{"Basic Tişört"});
  EXPECT_EQ(result["failed_items"], 0);
  EXPECT_EQ(result["missing_summary"]["message"], kNoneMissing);
  EXPECT_EQ(result["warnings"],
            ordered_json::array(
                {"XML'de 15 alanda okunamayan karakter (�) var: besleme UTF-8 değil, büyük "
                 "olasılıkla windows-1254 (Türkçe) kodlamasında ve bunu bildirmiyor. "
                 "Tedarikçiden XML'in ilk satırına <?xml version=\"1.0\" "
                 "encoding=\"windows-1254\"?> yazmasını ya da beslemeyi UTF-8 olarak vermesini "
                 "isteyin. Kayıtlı ürünlerin metinleri bu alanlarla değiştirilmedi."}));
  run_due_jobs();
  EXPECT_EQ(sent_for(source), std::vector<Texts>{sent_nine("ŞRT", 3)});

  // A size the catalog does not hold yet, whose code cannot be read, is not made up: its record
  // fails with the reason, and what the catalog holds stays as it is.
  std::string with_new_size = nested_feed({.sku_prefix = "ŞRT", .declaration = ""});
  with_new_size.insert(with_new_size.find("</Varyantlar>"),
                       "<Varyant><StokKodu>ŞRT-10-XL</StokKodu><Barkod>8690000000010</Barkod>"
                       "<Fiyat>199,90</Fiyat><Stok>5</Stok><Renk>Mavi</Renk><Beden>XL</Beden>"
                       "</Varyant>");
  write_feed(file, windows_1254(with_new_size));
  later();
  const ordered_json failed = import(source);
  EXPECT_EQ(failed["first_error_message"],
            "SKU okunamadı: '\xEF\xBF\xBDRT-10-XL'; XML'de çözülemeyen karakter var, kayıt "
            "aktarılmadı.");
  EXPECT_EQ(failed["missing_summary"]["message"],
            "XML'deki kayıtların hiçbiri kataloğa aktarılamadığı için eksik ürünlerde otomatik "
            "işlem yapılmadı.");
  EXPECT_EQ(variants_of(source, kVariantColumns), nine_variants("ŞRT", 3));
}

}  // namespace
}  // namespace kalvento::core::import
