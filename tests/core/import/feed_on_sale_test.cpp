/*
 * Runs one feed source through a series of imports and checks what the database holds, what the
 * runs report and what the fake shop receives. A test imports and publishes its source with
 * published_source(), then calls next_run() with changed rows: the same file is overwritten, the
 * clock moves on, the feed is imported and the queued jobs are run. Sends pile up in the order
 * they were made, so later checks read the end of what sent_for() returns. Messages are compared
 * in full, so a change of wording in the importer shows up here too.
 */
#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/feed_import_test.h"

namespace kalvento::core::import {
namespace {

using nlohmann::json;
using nlohmann::ordered_json;
using ::testing::HasSubstr;
using Texts = std::vector<std::string>;

// Both inner lists are pairs that begin with a string, so nlohmann::json builds an object with two
// members from them instead of an array of arrays.
json mapping(const std::string& path, const std::string& target) {
  return {{"source_field_path", path}, {"target_field", target}};
}

// A feed of one row per size: the rows of a product share its group code.
const json kRowMappings = json::array({
    mapping("/Urunler/Urun/Grup", "group_code"),
    mapping("/Urunler/Urun/Sku", "sku"),
    mapping("/Urunler/Urun/Barkod", "barcode"),
    mapping("/Urunler/Urun/Ad", "name"),
    mapping("/Urunler/Urun/Fiyat", "sale_price"),
    mapping("/Urunler/Urun/Stok", "stock_quantity"),
    mapping("/Urunler/Urun/ParaBirimi", "currency"),
    mapping("/Urunler/Urun/Beden", "option_2_value"),
});

// The row of product G{group} in `size`; `rest` holds its price, stock and currency elements.
std::string size_row(int group, const std::string& size, const std::string& rest) {
  // The numbered placeholders reuse group and size in several elements: group 1 in size 42 gets
  // SKU S1-42 and barcode 869142. The barcode runs group and size together without a separator, so
  // it stays distinct here because groups have one digit and sizes two.
  return fmt::format(
      "<Grup>G{0}</Grup><Sku>S{0}-{1}</Sku><Barkod>869{0}{1}</Barkod><Ad>Ürün {0}</Ad>{2}"
      "<Beden>{1}</Beden>",
      group, size, rest);
}

// The four sizes of product G{group}, 12 of each at 100.
Texts four_sizes(int group) {
  // Callers rely on the order of the sizes: pop_back() on the result drops size 42, and index 3 is
  // size 42.
  Texts rows;
  for (const char* size : {"36", "38", "40", "42"}) {
    rows.push_back(size_row(group, size, "<Fiyat>100</Fiyat><Stok>12</Stok>"));
  }
  return rows;
}

// Keeps the order of the parts, so joining the sizes of G1 and G2 puts G1 at indexes 0 to 3 and G2
// at 4 to 7.
Texts joined(std::initializer_list<Texts> parts) {
  Texts rows;
  for (const Texts& part : parts) rows.insert(rows.end(), part.begin(), part.end());
  return rows;
}

// Feeds change from one day to the next, and what is on sale follows them: what comes back is
// sold again, what left is taken off sale for sure, what the feed says of a record is what it
// sells, and what the run cannot send as it stands it holds, saying so. Each source is published
// on the generic shop with no grace days; the runs' jobs are run against the fake marketplace.
class FeedOnSaleTest : public kalvento::testing::FeedImportTest {
 protected:
  // The first import comes before publish(), so the products exist by the time they are published.
  // Later runs reach this source by rewriting a feed under the same file name.
  std::int64_t published_source(const std::string& file, const Texts& rows) {
    const std::int64_t source = file_source(flat_feed(file, rows), kRowMappings);
    import(source);
    publish(source);
    return source;
  }

  // Imports the feed an hour later and runs what it queued.
  ordered_json next_run(std::int64_t source, const std::string& file, const Texts& rows) {
    // The returned path is not needed: the source already points at this file name, and
    // overwriting the file is what changes the feed. The clock then moves before the import, so
    // that the run is dated after the previous one.
    flat_feed(file, rows);
    later();
    const ordered_json result = import(source);
    run_due_jobs();
    // The result was taken before the jobs ran, so it tells how many were queued and nothing of
    // how their sends ended.
    return result;
  }
};

// Builds the expected send of a whole product, one "sku|price|stock" text per size. The price is
// text because a whole amount is expected without decimals: sent_sizes(2, 0) starts with
// "S2-36|100|0".
Texts sent_sizes(int group, int stock, const std::string& price = "100") {
  Texts sent;
  for (const char* size : {"36", "38", "40", "42"}) {
    sent.push_back(fmt::format("S{}-{}|{}|{}", group, size, price, stock));
  }
  return sent;
}

// Follows three states of the same two products: on sale, partly gone, and back. Size 36 of G1 is
// the control, since the seller and not the feed took it off sale, so its return to the feed must
// not reactivate it.
TEST_F(FeedOnSaleTest, ASizeOrAProductThatComesBackIsSoldAgain) {
  const std::string file = "returning.xml";
  const std::int64_t source = published_source(file, joined({four_sizes(1), four_sizes(2)}));
  // The seller takes size 36 of G1 off sale: that stays the seller's decision.
  exec("UPDATE product_variants SET status = 'passive' WHERE sku = 'S1-36'");
  // The next day size 42 of G1 and all of G2 are gone: both are taken off sale.
  Texts without = four_sizes(1);
  // Dropping the last row removes size 42 of G1, and G2 is missing because its rows were not
  // joined in.
  without.pop_back();
  const ordered_json gone = next_run(source, file, without);
  // The five variants are S1-42 and the four sizes of G2. Only G2 counts as a missing product,
  // because G1 still has rows, and the two jobs are one for each product.
  EXPECT_EQ(gone["missing_summary"]["message"],
            "1 ürün / 5 varyant XML'de görülmedi. 1 ürün pasife alındı, 5 varyantın stoğu "
            "sıfırlandı, 2 pazaryeri stok güncelleme job'u kuyruğa alındı.");
  // The send for G1 names the lost size alone. The sizes that are still in the feed are not
  // repeated in it.
  EXPECT_EQ(sent_for(source), (std::vector<Texts>{{"S1-42|100|0"}, sent_sizes(2, 0)}));

  // A day later both are back, size 42 with 9 left.
  Texts back = joined({four_sizes(1), four_sizes(2)});
  // Index 3 is size 42 of G1. A stock of 9 instead of 12 shows that the returning size takes the
  // feed's new value and not the one it had before it left.
  back[3] = size_row(1, "42", "<Fiyat>100</Fiyat><Stok>9</Stok>");
  const ordered_json returned = next_run(source, file, back);
  EXPECT_EQ(rows(fmt::format("SELECT group_code, status FROM products WHERE xml_source_id = {} "
                             "ORDER BY id",
                             source)),
            (Texts{"G1|active", "G2|active"}));
  // S1-36 stays passive although its row is in the feed with 12 in stock, while the sizes the
  // import itself had made passive are active again.
  EXPECT_EQ(variants_of(source, "v.sku, v.status, v.stock_quantity"),
            (Texts{"S1-36|passive|12", "S1-38|active|12", "S1-40|active|12", "S1-42|active|9",
                   "S2-36|active|12", "S2-38|active|12", "S2-40|active|12", "S2-42|active|12"}));
  // Five variants changed: S1-42 from 0 to 9, and the four sizes of G2 from 0 to 12.
  EXPECT_EQ(returned["price_stock_summary"]["message"],
            "2 ürün / 5 varyantta fiyat-stok değişimi bulundu. 2 pazaryeri job'u kuyruğa alındı. "
            "Politika: fiyat ve stok.");
  const std::vector<Texts> sent = sent_for(source);
  // The two sends from the run that took the sizes off sale are still in the list, so the new ones
  // are at indexes 2 and 3.
  ASSERT_EQ(sent.size(), 4u);
  EXPECT_EQ(sent[2], (Texts{"S1-38|100|12", "S1-40|100|12", "S1-42|100|9"}))
      << "the sizes of G1 on sale, the one that came back included";
  EXPECT_EQ(sent[3], sent_sizes(2, 12));
  // DISTINCT folds the changes of the source into one row when they share a status, so a single
  // change left pending or queued would add a second row and fail the check.
  EXPECT_EQ(rows(fmt::format("SELECT DISTINCT c.status FROM product_changes c JOIN products p ON "
                             "p.id = c.product_id WHERE p.xml_source_id = {}",
                             source)),
            Texts{"completed"});
}

// A variant whose stock is already zero in the catalog gives the next run no new change to detect.
// The test makes sure that the failed send is still noticed and queued once more, and that this
// stops after a success.
TEST_F(FeedOnSaleTest, AStockZeroSendThatFailedIsSentAgainByTheNextRun) {
  const std::string file = "retried.xml";
  const std::int64_t source = published_source(file, four_sizes(1));
  Texts without = four_sizes(1);
  without.pop_back();
  // The shop refuses the first send, and the job runs out of attempts.
  fake.route({"POST", "/products/price-stock"}, kalvento::testing::FakeReply{503, "bakımda"});
  // The steps of next_run() are written out here because max_attempts has to be lowered between
  // the import that queues the job and the call that runs it.
  flat_feed(file, without);
  later();
  import(source);
  // With a single attempt allowed, the first refusal ends the job as failed instead of leaving it
  // to be retried.
  exec("UPDATE jobs SET max_attempts = 1");
  run_due_jobs();
  EXPECT_EQ(rows("SELECT status FROM jobs"), Texts{"failed"});
  // Routing the same method and path again replaces the refusal, so the next send is accepted.
  fake.route({"POST", "/products/price-stock"},
             kalvento::testing::FakeReply{200, R"({"message":"Fiyat/stok alındı."})"});

  const ordered_json again = next_run(source, file, without);
  // One variant is still missing, but none is zeroed because the earlier run did that. The one job
  // comes from the send that failed.
  EXPECT_EQ(again["missing_summary"]["message"],
            "0 ürün / 1 varyant XML'de görülmedi. 0 ürün pasife alındı, 0 varyantın stoğu "
            "sıfırlandı, 1 pazaryeri stok güncelleme job'u kuyruğa alındı.");
  EXPECT_EQ(sent_for(source).back(), Texts{"S1-42|100|0"});
  // The failed job keeps its row and a new job does the sending, so the first attempt remains on
  // record.
  EXPECT_EQ(rows("SELECT status FROM jobs ORDER BY id"), (Texts{"failed", "success"}));

  // Sent once it went through: the next run sends nothing more.
  const ordered_json after = next_run(source, file, without);
  EXPECT_EQ(after["missing_summary"]["marketplace_jobs_queued"], 0);
  EXPECT_EQ(row("SELECT COUNT(*) FROM jobs"), "2");
}

// Separates two meanings of a missing stock. When some records of the feed still carry the
// element, a record without it sells none; when the whole feed lacks it, the element was probably
// renamed and stored stocks are kept.
TEST_F(FeedOnSaleTest, ARecordThatSaysNothingOrNoNumberOfItsStockSellsNone) {
  const std::string per_record_warning =
      "Ürün güncellendi. Stok alanı (/Urunler/Urun/Stok) kayıtta yok; stok 0 yazıldı.";
  // The first case starts from 25 in stock for four products. G1 has no stock element and G2 and
  // G3 have text in it, so these three go to 0 and are sent; G4 still says 25 and causes no send.
  // In the second case the four records lack the element, so nothing changes or is sent.
  const struct {
    const char* name;
    Texts feed;               // G1 to G4, one size each
    Texts stocks;             // afterwards
    std::vector<Texts> sent;  // what the shop receives
    Texts messages;           // of the four records
    // These belong to the run as a whole, while messages belong to single records.
    Texts warnings;
  } cases[] = {
      {"records without a stock element, or with none readable",
       {size_row(1, "40", "<Fiyat>100</Fiyat>"),
        size_row(2, "40", "<Fiyat>100</Fiyat><Stok>Tükendi</Stok>"),
        size_row(3, "40", "<Fiyat>100</Fiyat><Stok>yok</Stok>"),
        size_row(4, "40", "<Fiyat>100</Fiyat><Stok>25</Stok>")},
       {"0", "0", "0", "25"},
       {{"S1-40|100|0"}, {"S2-40|100|0"}, {"S3-40|100|0"}},
       {per_record_warning, "Ürün güncellendi. Stok okunamadı: 'Tükendi'; stok 0 yazıldı.",
        "Ürün güncellendi. Stok okunamadı: 'yok'; stok 0 yazıldı.", "Ürün güncellendi."},
       {}},
      {"a stock element renamed in the whole feed keeps every stock",
       {size_row(1, "40", "<Fiyat>100</Fiyat><Miktar>3</Miktar>"),
        size_row(2, "40", "<Fiyat>100</Fiyat><Miktar>3</Miktar>"),
        size_row(3, "40", "<Fiyat>100</Fiyat><Miktar>3</Miktar>"),
        size_row(4, "40", "<Fiyat>100</Fiyat><Miktar>3</Miktar>")},
       {"25", "25", "25", "25"},
       {},
       Texts(4,
             "Ürün güncellendi. Stok alanı (/Urunler/Urun/Stok) kayıtta yok veya boş; "
             "kayıtlı değer korundu."),
       {"Eşlenen Stok alanı (/Urunler/Urun/Stok) 4 kayıtta yok veya boş geldi; var olan "
        "varyantlar kayıtlı değerini korudu. Tedarikçi alanın adını değiştirdiyse alan "
        "eşleştirmesini güncelleyin."}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The number of the next source goes into the name, so a case does not overwrite the feed of
    // an earlier one. Group codes can repeat between cases because they belong to different
    // sources.
    const std::string file = fmt::format("stock-{}.xml", sources_ + 1);
    Texts first;
    for (int group = 1; group <= 4; ++group) {
      first.push_back(size_row(group, "40", "<Fiyat>100</Fiyat><Stok>25</Stok>"));
    }
    const std::int64_t source = published_source(file, first);
    const ordered_json result = next_run(source, file, c.feed);
    EXPECT_EQ(variants_of(source, "v.stock_quantity"), c.stocks);
    Texts messages;
    // The message is converted to a string implicitly, which throws if an item has null there.
    for (const auto& item : result["items"]) messages.push_back(item["message"]);
    EXPECT_EQ(messages, c.messages);
    EXPECT_EQ(result["warnings"], ordered_json(c.warnings));
    // Nothing is expected from the first import, so this list holds the sends of the second run
    // alone.
    EXPECT_EQ(sent_for(source), c.sent);
  }
}

// Holding a product back must not freeze its price and stock, or the shop would go on selling at
// old values. G1 changes both, G2 changes neither, and G3 has no size and is imported as usual.
TEST_F(FeedOnSaleTest, AProductHeldForARejectedOptionStillFollowsTheFeedsPriceAndStock) {
  const std::string file = "rejected.xml";
  // G3 has no size.
  const std::string unsized =
      "<Grup>G3</Grup><Sku>S3</Sku><Barkod>8693</Barkod><Ad>Ürün 3</Ad><Fiyat>100</Fiyat>"
      "<Stok>10</Stok>";
  const std::int64_t source =
      published_source(file, {size_row(1, "40", "<Fiyat>100</Fiyat><Stok>10</Stok>"),
                              size_row(2, "40", "<Fiyat>100</Fiyat><Stok>10</Stok>"), unsized});
  // The seller rejects the size option: the records that carry it are no longer imported.
  exec(fmt::format(R"(
    INSERT INTO xml_rejected_options (xml_source_id, option_name, normalized_option_name,
                                      created_at, updated_at)
      VALUES ({}, 'Beden', 'beden', 't', 't');)",
                   source));
  // The price of G1 goes from 100 to 150 and its stock from 10 to 0, while the other two records
  // repeat their first values.
  const ordered_json result =
      next_run(source, file,
               {size_row(1, "40", "<Fiyat>150</Fiyat><Stok>0</Stok>"),
                size_row(2, "40", "<Fiyat>100</Fiyat><Stok>10</Stok>"), unsized});
  const std::string held =
      "2 kayıtlı ürün reddedilen seçenek nedeniyle aktarılmadı; bu ürünler eksik ürün "
      "işleminden korundu ve XML'de tanınan varyantlarının fiyat ve stoğu XML'e göre "
      "güncellendi.";
  EXPECT_EQ(result["skipped_items"], 2);
  EXPECT_EQ(result["items"][0]["message"],
            "Reddedilen seçenek nedeniyle ürün aktarılmadı. Kayıtlı ürün eksik ürün işleminden "
            "korundu; XML'de tanınan 1 varyantının fiyat ve stoğu güncellendi.");
  EXPECT_EQ(result["warnings"], ordered_json::array({held}));
  // Held products are still in the feed, so they must not be taken for products that disappeared.
  EXPECT_EQ(result["missing_summary"]["message"],
            "Bu importta XML'de kaybolan ürün veya varyant bulunmadı.");
  EXPECT_EQ(variants_of(source, "p.status, v.status, v.sale_price, v.stock_quantity"),
            (Texts{"active|active|150.0|0", "active|active|100.0|10", "active|active|100.0|10"}));
  // Both G1 and G2 are held, but only G1 has new values, so there is a single send.
  EXPECT_EQ(sent_for(source), std::vector<Texts>{{"S1-40|150|0"}});
  // The source card says how many products are held and why.
  EXPECT_THAT(ok("list_xml_sources", json::object())[0]["last_import_message"].get<std::string>(),
              HasSubstr(held));
}

// Changes price, stock and currency in one record, to show that the price is held while the stock
// still goes through.
TEST_F(FeedOnSaleTest, APriceInAnotherCurrencyIsHeldNotSentAsLira) {
  const std::string file = "currency.xml";
  const std::int64_t source = published_source(
      file, {size_row(1, "40", "<Fiyat>349,90</Fiyat><Stok>5</Stok><ParaBirimi>TL</ParaBirimi>")});
  const ordered_json result = next_run(
      source, file,
      {size_row(1, "40", "<Fiyat>15,50</Fiyat><Stok>4</Stok><ParaBirimi>USD</ParaBirimi>")});
  EXPECT_EQ(result["items"][0]["message"],
            "Ürün güncellendi. Para birimi TRY iken XML'de USD geldi; 15.5 USD fiyatı yazılmadı, "
            "kayıtlı fiyat ve para birimi korundu.");
  EXPECT_EQ(result["warnings"],
            ordered_json::array(
                {"1 varyantın fiyatı kayıtlı para biriminden başka bir para biriminde geldi; kur "
                 "bilgisi olmadığı için bu fiyatlar yazılmadı ve pazaryerine gönderilmedi, "
                 "kayıtlı fiyat ve para birimi korundu. Tedarikçinin para birimini kontrol "
                 "edin."}));
  // Stock moves from 5 to 4. The 15,50 in dollars leaves both the stored 349.9 and its currency
  // untouched.
  EXPECT_EQ(variants_of(source, "v.sale_price, v.currency, v.stock_quantity"),
            Texts{"349.9|TRY|4"});
  // The held price must not be recorded as a change, or a price that was not stored would be
  // reported as new.
  EXPECT_EQ(rows("SELECT change_type FROM product_changes"), Texts{"stock"});
  // The send caused by the stock carries the stored price along with it, so it has to be the lira
  // price.
  EXPECT_EQ(sent_for(source), std::vector<Texts>{{"S1-40|349.9|4"}});
  for (const json& body : bodies("/products/price-stock")) {
    EXPECT_EQ(body["variants"][0]["currency"], "TRY");
  }

  // The lira written another way is the stored currency: its price is taken and sent.
  const ordered_json lira = next_run(
      source, file,
      {size_row(1, "40", "<Fiyat>379,90</Fiyat><Stok>4</Stok><ParaBirimi>₺</ParaBirimi>")});
  EXPECT_EQ(lira["warnings"], ordered_json::array());
  // TL in the first feed and the lira sign here both end up as TRY. The decimal comma is read too,
  // so 379,90 is stored as 379.9.
  EXPECT_EQ(variants_of(source, "v.sale_price, v.currency, v.stock_quantity"),
            Texts{"379.9|TRY|4"});
  EXPECT_EQ(sent_for(source).back(), Texts{"S1-40|379.9|4"});
}

// The feed has two price elements and only the one with tax is mapped. The element named Fiyat is
// the trap: its name suggests a price, but no mapping points at it.
TEST_F(FeedOnSaleTest, ADealersMappedPriceWithTaxIsSoldNotItsPriceBeforeTax) {
  const std::string variant = "/Urunler/Urun/Varyantlar/Varyant";
  const json mappings = json::array({
      mapping("/Urunler/Urun/UrunKodu", "external_product_code"),
      mapping("/Urunler/Urun/UrunAdi", "name"),
      mapping(variant + "/StokKodu", "sku"),
      mapping(variant + "/Barkod", "barcode"),
      mapping(variant + "/KdvDahilFiyat", "sale_price"),
      mapping(variant + "/Stok", "stock_quantity"),
      mapping(variant + "/Beden", "option_2_value"),
  });
  // Both prices are parameters so that they can move together. If the unmapped one were picked up,
  // the checks would see 100 or 110 instead of 120 or 132.
  const auto feed = [](const char* before_tax, const char* with_tax) {
    std::string variants;
    for (const char* size : {"M", "L"}) {
      variants += fmt::format(
          "<Varyant><StokKodu>BY-{0}</StokKodu><Barkod>8697{0}</Barkod><Fiyat>{1}</"
          "Fiyat><KdvDahilFiyat>{2}"
          "</KdvDahilFiyat><Stok>6</Stok><Beden>{0}</Beden></Varyant>",
          size, before_tax, with_tax);
    }
    return "<Urunler><Urun><UrunKodu>BY</UrunKodu><UrunAdi>Bayi Gömlek</UrunAdi><Varyantlar>" +
           variants + "</Varyantlar></Urun></Urunler>";
  };
  const std::string file = "dealer.xml";
  const std::int64_t source = file_source(write_feed(file, feed("100,00", "120,00")), mappings);
  import(source);
  publish(source);
  EXPECT_EQ(variants_of(source, "v.sku, v.sale_price"), (Texts{"BY-M|120.0", "BY-L|120.0"}));

  // The later run is written out by hand because next_run() takes flat rows, and this feed nests
  // its variants inside one product.
  write_feed(file, feed("110,00", "132,00"));
  later();
  import(source);
  run_due_jobs();
  EXPECT_EQ(sent_for(source), (std::vector<Texts>{{"BY-M|132|6", "BY-L|132|6"}}));
}

}  // namespace
}  // namespace kalvento::core::import
