/*
 * Reads and edits a product's primary image. Reader and writer pick the row with the same filter
 * and order, so the image a user sees is the one a save changes. A save first finds that row, then
 * updates, deletes or inserts depending on whether a row and a non-blank URL exist.
 */
#include "core/products/primary_image.h"

#include <SQLiteCpp/Statement.h>

#include "core/database/sql_values.h"
#include "core/shared/json_fields.h"
#include "core/shared/timestamps.h"
#include "core/shared/trim.h"
#include "platform/user_error.h"

namespace kalvento::core::products {

void from_json(const nlohmann::json& in, ProductImageRequest& request) {
  request.product_id = shared::required_field<std::int64_t>(in, "product_id");
  request.image_url = shared::optional_field<std::string>(in, "image_url");
}

std::optional<std::string> get_primary_product_image(const database::PoolHandle& pool,
                                                     std::int64_t product_id) {
  database::PooledConnection db = pool->acquire();
  SQLite::Statement query(*db, R"(
    SELECT image_url FROM product_images WHERE product_id = ?1 AND variant_id IS NULL
    ORDER BY sort_order ASC, id ASC LIMIT 1)");
  query.bind(1, product_id);
  if (!query.executeStep()) return std::nullopt;
  return database::optional_text(query.getColumn(0));
}

void save_primary_product_image(const ProfileScope& profile, const ProductImageRequest& request) {
  profile.ensure_catalog_owner();
  if (request.product_id < 1) throw UserError("Geçerli bir ürün seçilmeli.");
  database::PooledConnection db = profile.db->acquire();

  // The inner block ends the SELECT before the write below starts on the same connection.
  std::optional<std::int64_t> image_id;
  {
    SQLite::Statement find(*db, R"(
      SELECT id FROM product_images WHERE product_id = ?1 AND variant_id IS NULL
      ORDER BY sort_order ASC, id ASC LIMIT 1)");
    find.bind(1, request.product_id);
    if (find.executeStep()) image_id = find.getColumn(0).getInt64();
  }
  // A blank URL counts as absent and therefore means removal.
  const auto image_url = shared::trimmed_non_empty(request.image_url);
  const std::string now = shared::now_rfc3339();

  // With neither a row nor a URL, no branch runs and nothing is written.
  if (image_id && image_url) {
    // Id and sort order stay, so the row remains the primary one.
    SQLite::Statement update(
        *db, "UPDATE product_images SET image_url = ?1, status = 'remote' WHERE id = ?2");
    update.bind(1, *image_url);
    update.bind(2, *image_id);
    update.exec();
  } else if (image_id) {
    // The next product-level image in the order, if there is one, becomes primary.
    SQLite::Statement remove(*db, "DELETE FROM product_images WHERE id = ?1");
    remove.bind(1, *image_id);
    remove.exec();
  } else if (image_url) {
    // Reached only when the product has no product-level image, so position 0 is free among those.
    SQLite::Statement insert(*db, R"(
      INSERT INTO product_images (product_id, image_url, sort_order, status, created_at)
      VALUES (?1, ?2, 0, 'remote', ?3))");
    insert.bind(1, request.product_id);
    insert.bind(2, *image_url);
    insert.bind(3, now);
    insert.exec();
  }
}

}  // namespace kalvento::core::products
