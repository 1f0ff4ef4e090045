/*
 * Builds requests as JSON, turns them into request structs, runs a create or an update, and checks
 * both the answer and the stored rows. Each test starts from one product with two named options,
 * and variants take their option names from it, not from the request. Refusals are compared by
 * their exact text and followed by a look at the tables, because a refused or failed request must
 * leave them as they were. Image tests read product_images directly, since a variant's image is a
 * row there and not a variant column.
 */
#include "core/products/variant_editing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/products/product_editing.h"
#include "core/products/product_list.h"
#include "support/catalog_commands.h"
#include "support/user_error_text.h"

namespace kalvento::core::products {
namespace {

using kalvento::testing::error_text;
using nlohmann::json;
using nlohmann::ordered_json;

class VariantEditingTest : public kalvento::testing::CatalogCommandsTest {
 protected:
  // product_ is set by its member initializer, which runs after the base class is built and before
  // this body, so the product already exists when the UPDATE names its id.
  VariantEditingTest() {
    exec("UPDATE products SET option_1_name = 'Renk', option_2_name = 'Beden' WHERE id = " +
         std::to_string(product_));
  }

  // Fills in the fixture's product only when the record names none, so a test can still pass 0 or
  // another product. The record is taken by value because it is changed here. get runs the request
  // reader, so a missing key or a wrong type throws before create_product_variant is called.
  ordered_json create(json record) {
    record["product_id"] = record.value("product_id", product_);
    return create_product_variant(profile(), record.get<CreateProductVariantRequest>());
  }
  // Adds nothing to the record, so a test has to give both id and product_id.
  ordered_json update(const json& record) {
    return update_product_variant(profile(), record.get<UpdateProductVariantRequest>());
  }

  // Gives the columns joined with "|" and a missing value as NULL. It includes calculated_price,
  // which the answer does not carry.
  std::string variant_row(std::int64_t id) {
    return row(
        "SELECT external_variant_code, sku, barcode, option_1_name, option_1_value, "
        "option_2_name, option_2_value, option_3_name, option_3_value, purchase_price, "
        "sale_price, calculated_price, currency, tax_rate, stock_quantity, weight, desi, status "
        "FROM product_variants WHERE id = " +
        std::to_string(id));
  }

  std::int64_t product_ = insert_product("Kazak");
};

TEST_F(VariantEditingTest, CreatesAVariantWithDefaultsAndAnswersTheStoredRecord) {
  // The option_1_name sent here must have no effect: the answer shows the product's "Renk".
  const ordered_json variant = create({{"sale_price", 12.5},
                                       {"stock_quantity", 3},
                                       {"sku", " A1 "},
                                       {"option_1_name", "Yok sayılır"}});
  std::vector<std::string> keys;
  for (const auto& item : variant.items()) keys.push_back(item.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"id",
                                            "product_id",
                                            "external_variant_code",
                                            "sku",
                                            "barcode",
                                            "option_1_name",
                                            "option_1_value",
                                            "option_2_name",
                                            "option_2_value",
                                            "option_3_name",
                                            "option_3_value",
                                            "purchase_price",
                                            "sale_price",
                                            "currency",
                                            "tax_rate",
                                            "stock_quantity",
                                            "weight",
                                            "desi",
                                            "status",
                                            "image_url",
                                            "last_seen_at",
                                            "updated_at"}));
  EXPECT_EQ(variant["product_id"], product_);
  EXPECT_EQ(variant["sku"], "A1");
  EXPECT_EQ(variant["option_1_name"], "Renk");
  EXPECT_EQ(variant["sale_price"], 12.5);
  EXPECT_EQ(variant["tax_rate"], 20.0);
  EXPECT_TRUE(variant["image_url"].is_null());
  // No feed has delivered this variant, yet it gets a last-seen time, the same as its change time.
  EXPECT_EQ(variant["last_seen_at"], variant["updated_at"]);
  const std::int64_t id = variant["id"];
  // The option names Renk and Beden are stored even without values; the third stays NULL because
  // the product has none. calculated_price starts equal to the sale price, and 20, TRY and active
  // are the defaults for fields the request left out.
  EXPECT_EQ(
      variant_row(id),
      "NULL|A1|NULL|Renk|NULL|Beden|NULL|NULL|NULL|NULL|12.5|12.5|TRY|20.0|3|NULL|NULL|active");
  // Without an image_url no image row may be written, not even an empty one.
  EXPECT_EQ(rows("SELECT COUNT(*) FROM product_images"), std::vector<std::string>{"0"});
}

// Where a case breaks two rules, the expected text names the one that is checked first. A negative
// sale price is reported before a negative purchase price, that before the tax rate, and that
// before the stock; weight comes before desi, desi before status and status before currency.
// Reordering the checks changes which message the user gets.
TEST_F(VariantEditingTest, ChecksTheRequestInItsFixedOrderAndWritesNothing) {
  struct Case {
    json record;
    std::string text;
  };
  // Valid as it stands, so the changes of a case are the only reason for its refusal.
  const json base = {
      {"product_id", product_}, {"sale_price", 1}, {"stock_quantity", 1}, {"sku", "S"}};
  // update overwrites keys that are present and adds new ones; working on a copy keeps base intact
  // for the next case.
  auto with = [&](json changes) {
    json record = base;
    record.update(changes);
    return record;
  };
  const Case cases[] = {
      {with({{"product_id", 0}, {"sale_price", -1}}), "Geçerli bir ürün seçilmeli."},
      {with({{"sale_price", -0.01}, {"purchase_price", -1}}), "Satış fiyatı negatif olamaz."},
      {with({{"purchase_price", -1}, {"tax_rate", -1}}), "Alış fiyatı negatif olamaz."},
      {with({{"tax_rate", -1}, {"stock_quantity", -1}}), "KDV oranı negatif olamaz."},
      {with({{"stock_quantity", -1}, {"currency", "XXX"}}), "Stok negatif olamaz."},
      {with({{"weight", -1}, {"desi", -1}}), "Ağırlık negatif olamaz."},
      {with({{"desi", -1}, {"status", "x"}}), "Desi negatif olamaz."},
      {with({{"sale_price", 1e308}}), "Satış fiyatı en fazla 1.000.000.000 olabilir."},
      {with({{"desi", 1'000'000'000.01}}), "Desi en fazla 1.000.000.000 olabilir."},
      {with({{"status", "Active"}, {"currency", "XXX"}}),
       "Varyant durumu active veya passive olmalı."},
      {with({{"currency", "try"}}), "Para birimi TRY, USD veya EUR olmalı."},
      {with({{"sku", " "}, {"barcode", ""}, {"external_variant_code", "\n"}}),
       "Varyant için en az SKU, barkod, varyant kodu veya seçenek değeri girilmeli."},
      {with({{"product_id", product_ + 1}}), "Ürün bulunamadı."},
  };
  // 1e308 is finite and positive, so only the upper limit stops it, and 1'000'000'000.01 is just
  // past that limit. A SKU, barcode or code made of white space counts as missing. product_ + 1
  // passes as a number but names no product, since only one was inserted.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.record.dump());
    EXPECT_EQ(error_text([&] { create(c.record); }), c.text);
  }
  EXPECT_EQ(rows("SELECT COUNT(*) FROM product_variants"), std::vector<std::string>{"0"});

  // Zero, also negative zero, is no negative number; one option value identifies a variant.
  const ordered_json variant =
      create({{"sale_price", -0.0}, {"stock_quantity", 0}, {"option_2_value", "M"}});
  // The request gave only the value "M"; its name is filled in from the product.
  EXPECT_EQ(variant["option_2_name"], "Beden");
}

// Taken codes are looked for in the order variant code, SKU, barcode: the first case repeats both
// code and SKU and gets the message for the code. A SKU is trimmed before it is compared, so " A1
// " meets "A1".
TEST_F(VariantEditingTest, CodesAreUniqueWithinTheProductOnly) {
  create({{"sale_price", 1},
          {"stock_quantity", 1},
          {"sku", "A1"},
          {"barcode", "B1"},
          {"external_variant_code", "V1"}});
  const struct {
    json record;
    const char* text;
  } taken[] = {
      {{{"sale_price", 1}, {"stock_quantity", 1}, {"sku", " A1 "}, {"external_variant_code", "V1"}},
       "Varyant kodu bu ürün altında zaten kullanılıyor."},
      {{{"sale_price", 1}, {"stock_quantity", 1}, {"sku", " A1 "}, {"barcode", "B1"}},
       "SKU bu ürün altında zaten kullanılıyor."},
      {{{"sale_price", 1}, {"stock_quantity", 1}, {"barcode", "B1"}},
       "Barkod bu ürün altında zaten kullanılıyor."},
  };
  for (const auto& t : taken) EXPECT_EQ(error_text([&] { create(t.record); }), t.text);
  // Letter case counts, so "a1" is a different SKU from "A1".
  create({{"sale_price", 1}, {"stock_quantity", 1}, {"sku", "a1"}});
  const std::int64_t other = insert_product("Başka");
  create({{"product_id", other}, {"sale_price", 1}, {"stock_quantity", 1}, {"sku", "A1"}});
  // The three are A1, a1 and the other product's A1; the refused requests left no row.
  EXPECT_EQ(row("SELECT COUNT(*) FROM product_variants"), "3");
}

// The update below leaves out barcode, purchase_price, option_1_value, tax_rate, weight, desi and
// status. A field that is left out is not kept but falls back to NULL or its default: tax 10
// becomes 20 and passive becomes active. A caller therefore has to send the full record.
TEST_F(VariantEditingTest, UpdateReplacesEveryColumnWithTheProductsCurrentOptionNames) {
  const ordered_json created = create({{"sale_price", 5},
                                       {"purchase_price", 3},
                                       {"stock_quantity", 2},
                                       {"sku", "A1"},
                                       {"barcode", "B1"},
                                       {"option_1_value", "Kırmızı"},
                                       {"tax_rate", 10},
                                       {"weight", 1.5},
                                       {"desi", 2},
                                       {"status", "passive"},
                                       {"currency", "USD"}});
  const std::int64_t id = created["id"];
  // Read before the update, as these two dates have to survive it.
  const std::string kept_dates =
      row("SELECT created_at, last_seen_at FROM product_variants WHERE id = " + std::to_string(id));
  // Renames the second option after the variant was stored with "Beden", so the update has to take
  // the name from the product and not from the variant's old row.
  update_product(
      profile(),
      {.id = product_, .name = "Kazak", .option_1_name = "Renk", .option_2_name = "Numara"});

  const ordered_json updated = update({{"id", id},
                                       {"product_id", product_},
                                       {"sku", "A1"},
                                       {"sale_price", 12.5},
                                       {"stock_quantity", 4},
                                       {"option_2_value", "42"},
                                       {"option_3_value", "Yün"},
                                       {"currency", " EUR "}});
  EXPECT_EQ(updated["id"], id);
  // The third option has a value but no name, because the product defines none; the value is
  // stored all the same.
  EXPECT_EQ(variant_row(id),
            "NULL|A1|NULL|Renk|NULL|Numara|42|NULL|Yün|NULL|12.5|12.5|EUR|20.0|4|NULL|NULL|active");
  EXPECT_EQ(
      row("SELECT created_at, last_seen_at FROM product_variants WHERE id = " + std::to_string(id)),
      kept_dates);
}

TEST_F(VariantEditingTest, AStoredLiraFormIsReadAsTryAndSavesAgain) {
  const std::int64_t id = create({{"sale_price", 5}, {"stock_quantity", 2}, {"sku", "A1"}})["id"];
  // Written straight into the table, because "TL" is not accepted in a request. For the same
  // reason the list has to give TRY, or a caller could not send back what it had read.
  exec("UPDATE product_variants SET currency = 'TL' WHERE id = " + std::to_string(id));

  const std::vector<ProductVariantDto> read = list_product_variants(profile(), product_);
  ASSERT_EQ(read.size(), 1U);
  EXPECT_EQ(read[0].currency, "TRY");
  update({{"id", id},
          {"product_id", product_},
          {"sku", "A1"},
          {"sale_price", 6},
          {"stock_quantity", 2},
          {"currency", read[0].currency}});
  // Saving also replaces the old form in the table, so TL is gone after the first update.
  EXPECT_EQ(
      row("SELECT currency, sale_price FROM product_variants WHERE id = " + std::to_string(id)),
      "TRY|6.0");
}

TEST_F(VariantEditingTest, UpdateRefusesAVariantOfAnotherProductOrATakenCode) {
  const std::int64_t first =
      create({{"sale_price", 1}, {"stock_quantity", 1}, {"sku", "A1"}})["id"];
  const std::int64_t second =
      create({{"sale_price", 1}, {"stock_quantity", 1}, {"sku", "A2"}})["id"];
  const std::int64_t other = insert_product("Başka");
  auto with = [&](std::int64_t id, std::int64_t product_id, const char* sku) {
    return json{{"id", id},
                {"product_id", product_id},
                {"sale_price", 1},
                {"stock_quantity", 1},
                {"sku", sku}};
  };
  // Zero for either id is refused with the same message.
  EXPECT_EQ(error_text([&] { update(with(0, product_, "A1")); }), "Geçerli bir varyant seçilmeli.");
  EXPECT_EQ(error_text([&] { update(with(first, 0, "A1")); }), "Geçerli bir varyant seçilmeli.");
  // The variant exists, but both ids have to match the same row, so it counts as not found under
  // another product.
  EXPECT_EQ(error_text([&] { update(with(first, other, "A1")); }), "Varyant bulunamadı.");
  EXPECT_EQ(error_text([&] { update(with(second, product_, "A1")); }),
            "SKU bu ürün altında zaten kullanılıyor.");
  // A variant may be saved with its own code: the check for taken codes must leave out the row
  // being updated.
  update(with(first, product_, "A1"));
  EXPECT_EQ(rows("SELECT sku FROM product_variants ORDER BY id"),
            (std::vector<std::string>{"A1", "A2"}));
}

TEST_F(VariantEditingTest, TheVariantImageIsItsFirstImageRowOnly) {
  const std::int64_t id = create({{"sale_price", 1},
                                  {"stock_quantity", 1},
                                  {"sku", "A1"},
                                  {"image_url", "  https://img/a.jpg "}})["id"];
  const std::string v = std::to_string(id);
  // The address is stored without its surrounding spaces, at sort order 0.
  EXPECT_EQ(rows("SELECT variant_id, image_url, sort_order, status FROM product_images"),
            std::vector<std::string>{v + "|https://img/a.jpg|0|remote"});

  // The UPDATE runs before the INSERT, so only the first image becomes local; the second gets the
  // column's default status.
  exec(
      "UPDATE product_images SET status = 'local'; INSERT INTO product_images (product_id, "
      "variant_id, image_url, sort_order, created_at) VALUES (" +
      std::to_string(product_) + ", " + v + ", 'https://img/b.jpg', 1, 'then')");
  auto with_image = [&](json image_url) {
    return json{{"id", id},    {"product_id", product_}, {"sale_price", 1}, {"stock_quantity", 1},
                {"sku", "A1"}, {"image_url", image_url}};
  };
  EXPECT_EQ(update(with_image("https://img/c.jpg"))["image_url"], "https://img/c.jpg");
  // c.jpg still comes first by id, so the first row was changed in place; a row deleted and
  // inserted again would follow b.jpg. Its status went back from local to remote, and the second
  // image was left alone.
  EXPECT_EQ(rows("SELECT image_url, sort_order, status FROM product_images ORDER BY id"),
            (std::vector<std::string>{"https://img/c.jpg|0|remote", "https://img/b.jpg|1|remote"}));

  // A blank address removes the first image row only. The next row then becomes the variant's
  // image, so the answer is b.jpg and not null.
  EXPECT_EQ(update(with_image(" "))["image_url"], "https://img/b.jpg");
  EXPECT_EQ(rows("SELECT image_url FROM product_images"),
            std::vector<std::string>{"https://img/b.jpg"});
}

TEST_F(VariantEditingTest, AFailedWriteLeavesTheVariantAsItWas) {
  const std::int64_t id = create({{"sale_price", 1}, {"stock_quantity", 1}, {"sku", "A1"}})["id"];
  const std::string before = variant_row(id);
  // Makes the image write fail although the variant's own values are valid. The variant has no
  // image yet, so the update has to insert one and meets the trigger as well.
  exec(
      "CREATE TRIGGER refuse_images BEFORE INSERT ON product_images "
      "BEGIN SELECT RAISE(ABORT, 'görsel yazılamadı'); END");
  const json changes = {{"product_id", product_},
                        {"sale_price", 9},
                        {"stock_quantity", 9},
                        {"sku", "A9"},
                        {"image_url", "https://img/x.jpg"}};
  json replacement = changes;
  replacement["id"] = id;
  EXPECT_EQ(error_text([&] { update(replacement); }), "görsel yazılamadı");
  // The variant and its image have to be written in one transaction; otherwise the row could
  // already hold A9 and the price 9.
  EXPECT_EQ(variant_row(id), before);
  EXPECT_EQ(error_text([&] { create(changes); }), "görsel yazılamadı");
  // Still the one variant from the start: the failed create must not leave its new row behind.
  EXPECT_EQ(row("SELECT COUNT(*) FROM product_variants"), "1");
}

TEST_F(VariantEditingTest, TheRequestReaderRefusesMissingKeysAndWrongTypes) {
  // The cases are a missing sale_price, a fractional stock, a boolean price and a numeric SKU. The
  // JSON library's own conversion to an integer would cut 1.5 to 1 without an error, so the reader
  // has to check the kind of number itself.
  const json cases[] = {
      {{"product_id", product_}, {"stock_quantity", 1}, {"sku", "A"}},
      {{"product_id", product_}, {"sale_price", 1}, {"stock_quantity", 1.5}, {"sku", "A"}},
      {{"product_id", product_}, {"sale_price", true}, {"stock_quantity", 1}, {"sku", "A"}},
      {{"product_id", product_}, {"sale_price", 1}, {"stock_quantity", 1}, {"sku", 7}},
  };
  for (const json& record : cases) {
    SCOPED_TRACE(record.dump());
    // Calls the reader alone, so the throw cannot come from the later checks in
    // create_product_variant.
    EXPECT_THROW(record.get<CreateProductVariantRequest>(), std::exception);
  }
  EXPECT_EQ(row("SELECT COUNT(*) FROM product_variants"), "0");
}

}  // namespace
}  // namespace kalvento::core::products
