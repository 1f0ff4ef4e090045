/*
 * Checks how a page of published products becomes a flat list of listings. A product with variants
 * gives one listing for each, combining the variant's own values with those of its product, and a
 * product without variants becomes a single listing. The page also carries the total and the token
 * for the next page. The last test exercises the two helpers that keep image addresses and options
 * free of repeats.
 */
#include "core/marketplaces/published_listing_reader.h"

#include <gtest/gtest.h>

#include "support/user_error_text.h"

namespace kalvento::core::marketplaces {
namespace {

using kalvento::testing::user_error_text;
using nlohmann::json;
using Options = std::vector<std::pair<std::string, std::string>>;

TEST(PublishedListingReaderTest, AProductWithVariantsGivesOneListingPerVariant) {
  // The two variants are chosen to conflict with the product and with themselves: stock is given
  // twice, one price is unreadable, and the sale flags contradict the product's status. The checks
  // below show which value wins.
  const auto page = read_published_product_page(json::parse(R"({
    "data": {"content": [{
      "id": 5, "productMainId": "PM-1", "title": "Elbise", "brand": {"name": "Koton"},
      "category": {"id": 411, "name": "Elbise"}, "productContentId": 99, "status": "onSale",
      "image": "https://cdn.example.com/a.jpg",
      "images": [" https://cdn.example.com/a.jpg ", {"url": "/ty1/b.jpg"}, "c.jpg", 7],
      "attributes": [{"attributeName": "Renk", "attributeValue": "Kırmızı"}],
      "color": "Kırmızı", "size": "M", "vatRate": 10,
      "variants": [
        {"variantId": 11, "barcode": "B1", "stock": {"quantity": 7}, "quantity": 3,
         "price": {"salePrice": "199.90"}, "onSale": false, "archived": true},
        {"barcode": "B2", "sku": "S2", "quantity": -2, "salePrice": "199,90", "listPrice": 250,
         "onSale": false, "attributes": [{"name": "Beden", "value": "L"}]}
      ]}]},
    "totalElements": -1, "nextPageToken": "tok"
  })"));
  // A negative total is treated as unknown, not as 0.
  EXPECT_FALSE(page.total.has_value());
  EXPECT_EQ(page.next_page_token, "tok");
  ASSERT_EQ(page.products.size(), 2u);
  const auto& first = page.products[0];
  const auto& second = page.products[1];
  for (const auto* listing : {&first, &second}) {
    EXPECT_EQ(listing->title, "Elbise");
    EXPECT_EQ(listing->product_main_id, "PM-1");
    EXPECT_EQ(listing->content_id, "99");
    EXPECT_EQ(listing->brand, "Koton");
    EXPECT_EQ(listing->category_name, "Elbise");
    EXPECT_EQ(listing->category_id, "411");
    EXPECT_EQ(listing->vat_rate, 10);
    EXPECT_EQ(listing->currency, "TRY");
    // Of the four entries plus the single image, two remain. The padded address equals the first
    // after trimming, the path starting with a slash gets the image host put in front, and "c.jpg"
    // and the number 7 are dropped.
    EXPECT_EQ(listing->images, std::vector<std::string>({"https://cdn.example.com/a.jpg",
                                                         "https://cdn.dsmcdn.com/ty1/b.jpg"}));
  }
  EXPECT_EQ(first.marketplace_product_id, "11");
  EXPECT_EQ(first.barcode, "B1");
  // The nested stock quantity wins over the plain quantity of 3.
  EXPECT_EQ(first.stock_quantity, 7);
  EXPECT_EQ(first.sale_price, 199.9);
  // Archived takes precedence over the onSale flag, and both variant flags override the product's
  // status "onSale".
  EXPECT_EQ(first.status, "archived");
  // The product's color repeats the pair already taken from its attributes, so it is listed once;
  // the size is added under the name Beden.
  EXPECT_EQ(first.options, Options({{"Renk", "Kırmızı"}, {"Beden", "M"}}));
  // The product's id 5 is not borrowed for a variant without an id of its own.
  EXPECT_FALSE(second.marketplace_product_id.has_value());
  EXPECT_EQ(second.stock_code, "S2");
  // Negative stock is raised to 0.
  EXPECT_EQ(second.stock_quantity, 0);
  // "199,90" is not readable as a number, so the list price takes its place.
  EXPECT_EQ(second.sale_price, 250);
  EXPECT_EQ(second.status, "notOnSale");
  // Pairs are compared as a whole, so two different values for Beden both stay. The variant's own
  // attribute comes before the size inherited from the product.
  EXPECT_EQ(second.options, Options({{"Renk", "Kırmızı"}, {"Beden", "L"}, {"Beden", "M"}}));
}

TEST(PublishedListingReaderTest, AProductAloneFallsBackToItsDefaults) {
  // An empty variants array counts as having none, so the product itself is the listing and its id
  // becomes the listing's id.
  const auto page = read_published_product_page(json::parse(R"({
    "totalElements": 0,
    "products": [{"variants": [], "id": 3, "brandName": "Mavi", "option1Name": "Renk",
                  "attributes": [{"attributeName":"A","attributeValue":"1"},
                                 {"attributeName":"B","attributeValue":"2"},
                                 {"attributeName":"C","attributeValue":"3"},
                                 {"attributeName":"D","attributeValue":"4"}],
                  "size": "S", "status": "waiting"}]
  })"));
  // Zero is a valid total and is kept, in contrast to the negative one in the test above.
  EXPECT_EQ(page.total, 0u);
  ASSERT_EQ(page.products.size(), 1u);
  const auto& listing = page.products[0];
  EXPECT_EQ(listing.marketplace_product_id, "3");
  EXPECT_EQ(listing.title, "Yayındaki Trendyol ürünü");
  EXPECT_EQ(listing.brand, "Mavi");
  EXPECT_EQ(listing.stock_quantity, 0);
  EXPECT_FALSE(listing.sale_price.has_value());
  EXPECT_EQ(listing.status, "waiting");
  // A listing holds at most three options: D and the size come too late and are dropped. The
  // option1Name has no matching value and adds nothing.
  EXPECT_EQ(listing.options, Options({{"A", "1"}, {"B", "2"}, {"C", "3"}}));

  EXPECT_EQ(user_error_text([] { read_published_product_page(json::parse(R"({"data":{}})")); }),
            "JSON array path bulunamadi: content");
}

TEST(PublishedListingReaderTest, UrlsAndOptionsAreListedOnce) {
  std::vector<std::string> urls;
  for (const char* text :
       {" http://x/a.png ", "http://x/a.png", "/p/b.png", "b.png", "  ", "htt"}) {
    // Trimming happens before the comparison, so the first two texts give one entry. A text that
    // is neither an http address nor a path with a leading slash is ignored, as are blanks.
    push_unique_url(urls, text);
  }
  EXPECT_EQ(urls, std::vector<std::string>({"http://x/a.png", "https://cdn.dsmcdn.com/p/b.png"}));

  Options options;
  push_unique_option(options, " Renk ", " Mavi ");
  push_unique_option(options, "Renk", "Mavi");
  // The comparison is case-sensitive, so this counts as a new pair, whereas the blank value on the
  // next line adds none.
  push_unique_option(options, "Renk", "mavi");
  push_unique_option(options, "Renk", " ");
  EXPECT_EQ(options, Options({{"Renk", "Mavi"}, {"Renk", "mavi"}}));
}

}  // namespace
}  // namespace kalvento::core::marketplaces
