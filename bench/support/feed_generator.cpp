/*
 * Generates a repeatable supplier feed in XML and the field mappings that fit it. write_feed draws
 * prices, categories, image counts and stocks from one seeded generator, builds the text product
 * by product in a buffer and writes it out in chunks. The element names it writes and the paths in
 * feed_mappings must change together, or mapped fields would no longer be found.
 */
#include "support/feed_generator.h"

#include <fmt/format.h>

#include <array>
#include <cctype>
#include <cstdio>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace kalvento::bench {
namespace {

// One entry from each of the three lists makes a category path, which allows 5 * 4 * 6 = 120
// categories.
constexpr std::array kTop = {"Giyim", "Ayakkabı", "Ev & Yaşam", "Kozmetik", "Elektronik"};
constexpr std::array kMiddle = {"Kadın", "Erkek", "Çocuk", "Unisex"};
constexpr std::array kLeaf = {"Tişört", "Gömlek", "Çanta", "Şapka", "Kazak", "Bot"};
constexpr std::array kBrands = {"Işık", "Çağ",   "Güneş", "Öz",     "Şen",
                                "Ümit", "Deniz", "Ağaç",  "Yıldız", "Kuzey"};
constexpr std::array kColours = {"Kırmızı", "Mavi", "Yeşil",    "Siyah",
                                 "Beyaz",   "Gri",  "Lacivert", "Bej"};
constexpr std::array kSizes = {"XS", "S", "M", "L", "XL", "XXL", "36", "38", "40", "42"};

// 1249.9 as "1.249,90".
std::string turkish_price(double value) {
  // Works in whole cents, rounded half up, for values that are not negative: 1249.9 becomes
  // 124990, split into 1249 and 90.
  const auto cents = static_cast<long long>(value * 100 + 0.5);
  std::string whole = std::to_string(cents / 100);
  // Dots go in from the right, so the positions still to come do not shift: 1234567 becomes
  // 1234.567, then 1.234.567.
  for (int at = static_cast<int>(whole.size()) - 3; at > 0; at -= 3) whole.insert(at, ".");
  return fmt::format("{},{:02}", whole, cents % 100);
}

// The n-th of the feed's own brands: three letters, so that no two share a word or hold one
// another.
std::string own_brand(int n) {
  constexpr std::string_view kLetters = "bcdfghjklmnprstvyz";
  const auto letter = [&](int k) {
    return kLetters[static_cast<std::size_t>(k) % kLetters.size()];
  };
  const int size = static_cast<int>(kLetters.size());
  // Writes n in base 18, one letter a digit: 40 is 0, 2, 4 and gives "Bdg". After 18 * 18 * 18 =
  // 5832 brands the words repeat.
  return {static_cast<char>(std::toupper(letter(n / (size * size)))), letter(n / size), letter(n)};
}

}  // namespace

std::uint64_t write_feed(const std::filesystem::path& path, const FeedShape& shape) {
  // The deleter closes the file on every way out, exceptions included.
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "wb"),
                                                       &std::fclose);
  if (!file) throw std::runtime_error("the feed file could not be created: " + path.string());
  std::mt19937 random(shape.seed);
  // Takes the remainder of the raw mt19937 output, whose sequence the standard fixes; the results
  // of the standard distributions may differ between libraries.
  auto pick = [&](const auto& list) { return list[random() % list.size()]; };
  std::uint64_t written = 0;
  std::string out;
  auto flush = [&] {
    written += std::fwrite(out.data(), 1, out.size(), file.get());
    out.clear();
  };

  long variant_number = 0;
  out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Urunler>\n";
  for (int i = 1; i <= shape.products; ++i) {
    // From 49.00 to 4998.99.
    const double base = 49 + static_cast<double>(random() % 495000) / 100;
    const std::string code = fmt::format("TD-{:07}", i);
    // With own_brands set, the brand uses no random number, so later draws differ from those of a
    // feed with the common brands.
    out += fmt::format(
        "<Urun><UrunKodu>{0}</UrunKodu><UrunAdi><![CDATA[Marka {1} Ürün {2} Şık & Rahat]]>"
        "</UrunAdi><Aciklama><![CDATA[<p>Ürün {2} açıklaması: %100 pamuk, günlük kullanım için "
        "ideal. <b>Çok satan</b></p>]]></Aciklama><Marka>Marka {1}</Marka>"
        "<Kategori><![CDATA[{3} > {4} > {5}]]></Kategori><KDV>20</KDV>"
        "<ParaBirimi>TRY</ParaBirimi><Resimler>",
        code, shape.own_brands > 0 ? own_brand(i % shape.own_brands) : std::string(pick(kBrands)),
        i, pick(kTop), pick(kMiddle), pick(kLeaf));
    const int images = 2 + static_cast<int>(random() % 3);
    for (int k = 0; k < images; ++k) {
      out += fmt::format("<Resim>https://cdn.tedarikci.example/img/{}-{}.jpg</Resim>", i, k);
    }
    out += "</Resimler><Varyantlar>";
    for (int j = 0; j < shape.variants_per_product; ++j) {
      // Counts from 0 across products: with 3 variants each and reprice_every 10, the second
      // repriced one is number 10, variant 1 of product 4. No random number is drawn here, so
      // repricing changes nothing but the price.
      const bool repriced = shape.reprice_every > 0 && variant_number++ % shape.reprice_every == 0;
      // The barcode has 3 + 7 + 3 = 13 digits up to product 9999999. Colours repeat every 8
      // variants and sizes every 10, so a product's colour and size pairs stay distinct for 40
      // variants. A base of 100 gives variant 2 a price of 110,00, or 111,10 when repriced.
      out += fmt::format(
          "<Varyant><StokKodu>{0}-{1}</StokKodu><Barkod>869{2:07}{1:03}</Barkod>"
          "<Renk>{3}</Renk><Beden>{4}</Beden><Fiyat>{5}</Fiyat><Stok>{6}</Stok></Varyant>",
          code, j, i, kColours[(i + j) % kColours.size()], kSizes[j % kSizes.size()],
          turkish_price(base * (1 + j * 0.05) * (repriced ? 1.01 : 1.0)), random() % 251);
    }
    out += "</Varyantlar></Urun>\n";
    // Writing out after about 1 MiB keeps memory use independent of the feed's size.
    if (out.size() > (1 << 20)) flush();
  }
  out += "</Urunler>\n";
  flush();
  // The deleter drops fclose's result, so the last buffered bytes are pushed out here, where a
  // failure can still throw.
  if (std::fflush(file.get()) != 0) throw std::runtime_error("the feed file could not be written");
  return written;
}

nlohmann::json feed_mappings() {
  const std::pair<const char*, const char*> fields[] = {
      {"UrunKodu", "external_product_code"},
      {"UrunAdi", "name"},
      {"Aciklama", "description"},
      {"Marka", "brand"},
      {"Kategori", "category_path"},
      {"KDV", "tax_rate"},
      {"ParaBirimi", "currency"},
      {"Resimler/Resim", "image_url"},
      {"Varyantlar/Varyant/StokKodu", "sku"},
      {"Varyantlar/Varyant/Barkod", "barcode"},
      {"Varyantlar/Varyant/Renk", "option_1_value"},
      {"Varyantlar/Varyant/Beden", "option_2_value"},
      {"Varyantlar/Varyant/Fiyat", "sale_price"},
      {"Varyantlar/Varyant/Stok", "stock_quantity"},
  };
  nlohmann::json mappings = nlohmann::json::array();
  for (const auto& [path, target] : fields) {
    // The paths in the table are relative to a product; the prefix makes them absolute.
    mappings.push_back({{"source_field_path", std::string("/Urunler/Urun/") + path},
                        {"target_field", target},
                        {"is_required", false}});
  }
  return mappings;
}

}  // namespace kalvento::bench
