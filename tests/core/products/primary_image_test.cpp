/*
 * Pins down which product_images row counts as a product's primary image and what a save does to
 * it. The tests seed rows with plain SQL, go through the get and save helpers, then compare the
 * table as pipe-joined text. The primary row is the one without a variant that has the lowest
 * sort_order, ties going to the lower id. Saving a URL updates or inserts that row, and saving
 * none removes it.
 */
#include "core/products/primary_image.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/catalog_commands.h"
#include "support/user_error_text.h"

namespace kalvento::core::products {
namespace {

using kalvento::testing::error_text;
class PrimaryImageTest : public kalvento::testing::CatalogCommandsTest {
 protected:
  std::optional<std::string> get(std::int64_t product_id) {
    return get_primary_product_image(profile().db, product_id);
  }

  void save(std::int64_t product_id, std::optional<std::string> image_url) {
    save_primary_product_image(profile(), {product_id, std::move(image_url)});
  }

  std::vector<std::string> images() {
    return rows(
        "SELECT id, variant_id, image_url, sort_order, status, created_at FROM product_images "
        "ORDER BY id");
  }

  // Members initialize in declaration order, so product_ must stay above p_, its id as text for
  // pasting into SQL.
  std::int64_t product_ = insert_product("Kazak");
  std::string p_ = std::to_string(product_);
};

TEST_F(PrimaryImageTest, EditsOnlyTheFirstProductLevelImage) {
  // Row 1 has sort order 0 and the lowest id but belongs to variant 5, so it must be skipped; row
  // 3 then beats row 2 because 0 sorts before 1.
  exec("INSERT INTO product_variants (id, product_id, created_at, updated_at) VALUES (5, " + p_ +
       ", 'then', 'then');"
       "INSERT INTO product_images (id, product_id, variant_id, image_url, sort_order, status, "
       "created_at) VALUES "
       "(1, " +
       p_ +
       ", 5, 'v.jpg', 0, 'remote', 'then'),"
       "(2, " +
       p_ +
       ", NULL, 'two.jpg', 1, 'local', 'then'),"
       "(3, " +
       p_ +
       ", NULL, 'one.jpg', 0, 'local', 'then'),"
       "(4, " +
       p_ + ", NULL, 'three.jpg', 2, 'local', 'then')");
  EXPECT_EQ(get(product_), "one.jpg");

  // The URL is trimmed and row 3 changes in place: id, sort order and created_at stay, while
  // status turns from local to remote.
  save(product_, "  new.jpg ");
  EXPECT_EQ(images(), (std::vector<std::string>{
                          "1|5|v.jpg|0|remote|then", "2|NULL|two.jpg|1|local|then",
                          "3|NULL|new.jpg|0|remote|then", "4|NULL|three.jpg|2|local|then"}));

  // A blank URL counts as none: row 3 is deleted and two.jpg, at order 1, becomes the primary
  // image.
  save(product_, " ");
  EXPECT_EQ(get(product_), "two.jpg");
  EXPECT_EQ(rows("SELECT id FROM product_images ORDER BY id"),
            (std::vector<std::string>{"1", "2", "4"}));
}

TEST_F(PrimaryImageTest, TheLowerIdWinsATieOfSortOrders) {
  exec(
      "INSERT INTO product_images (id, product_id, image_url, sort_order, created_at) VALUES "
      "(8, " +
      p_ + ", 'b.jpg', 0, 'then'), (7, " + p_ + ", 'a.jpg', 0, 'then')");
  EXPECT_EQ(get(product_), "a.jpg");
}

TEST_F(PrimaryImageTest, AProductWithoutOneGetsARowAtSortOrderZero) {
  exec("INSERT INTO product_variants (id, product_id, created_at, updated_at) VALUES (5, " + p_ +
       ", 'then', 'then');"
       "INSERT INTO product_images (product_id, variant_id, image_url, sort_order, created_at) "
       "VALUES (" +
       p_ + ", 5, 'v.jpg', 0, 'then')");
  EXPECT_EQ(get(product_), std::nullopt);
  // With no product-level row there is nothing to delete, and the variant's image must survive.
  save(product_, std::nullopt);
  EXPECT_EQ(rows("SELECT COUNT(*) FROM product_images"), std::vector<std::string>{"1"});

  save(product_, "https://img/a.jpg");
  EXPECT_EQ(row("SELECT variant_id, image_url, sort_order, status, local_path FROM "
                "product_images WHERE variant_id IS NULL"),
            "NULL|https://img/a.jpg|0|remote|NULL");
  EXPECT_EQ(get(product_), "https://img/a.jpg");
}

TEST_F(PrimaryImageTest, IdsOfNoProduct) {
  EXPECT_EQ(get(0), std::nullopt);
  EXPECT_EQ(get(product_ + 1), std::nullopt);
  EXPECT_EQ(error_text([&] { save(0, "https://img/a.jpg"); }), "Geçerli bir ürün seçilmeli.");
  // Clearing the image of an unknown product passes without an error; with a URL the insert fails
  // on the foreign key.
  save(product_ + 1, std::nullopt);
  EXPECT_EQ(error_text([&] { save(product_ + 1, "https://img/a.jpg"); }),
            "FOREIGN KEY constraint failed");
  EXPECT_EQ(rows("SELECT COUNT(*) FROM product_images"), std::vector<std::string>{"0"});
}

}  // namespace
}  // namespace kalvento::core::products
