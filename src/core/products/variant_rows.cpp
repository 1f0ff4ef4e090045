/*
 * Writes a variant's row and keeps its image row in step with the given URL.
 * insert_product_variant stores the row, takes its new id and hands that to upsert_variant_image,
 * which an update of an existing variant can also call directly. Neither function opens or commits
 * a transaction, so the two writes stand or fall together only inside the caller's.
 */
#include "core/products/variant_rows.h"

#include <SQLiteCpp/Statement.h>

#include "core/database/sql_values.h"

namespace kalvento::core::products {

using database::bind_optional;

std::int64_t insert_product_variant(SQLite::Database& db, std::int64_t product_id,
                                    const ProductVariantValues& values, const std::string& now) {
  SQLite::Statement insert(db, R"(
    INSERT INTO product_variants
      (product_id, external_variant_code, sku, barcode, option_1_name, option_1_value,
       option_2_name, option_2_value, option_3_name, option_3_value, purchase_price, sale_price,
       calculated_price, currency, tax_rate, stock_quantity, weight, desi, status, last_seen_at,
       created_at, updated_at)
    VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18, ?19,
            ?20, ?21, ?22))");
  insert.bind(1, product_id);
  bind_optional(insert, 2, values.external_variant_code);
  bind_optional(insert, 3, values.sku);
  bind_optional(insert, 4, values.barcode);
  // Names and values alternate from ?5 on: k = 0 fills ?5 and ?6, k = 1 fills ?7 and ?8, k = 2
  // fills ?9 and ?10. That is one higher than in the update statement, because product_id takes ?1
  // here.
  for (int k = 0; k < 3; ++k) {
    bind_optional(insert, 5 + 2 * k, values.option_names[k]);
    bind_optional(insert, 6 + 2 * k, values.option_values[k]);
  }
  bind_optional(insert, 11, values.purchase_price);
  insert.bind(12, values.sale_price);
  insert.bind(13, values.sale_price);
  insert.bind(14, values.currency);
  insert.bind(15, values.tax_rate);
  insert.bind(16, values.stock_quantity);
  bind_optional(insert, 17, values.weight);
  bind_optional(insert, 18, values.desi);
  insert.bind(19, values.status);
  insert.bind(20, now);
  insert.bind(21, now);
  insert.bind(22, now);
  insert.exec();
  // Must be read before the image step: that step may insert into product_images on the same
  // connection, and the last row id would then be the image's.
  const std::int64_t variant_id = db.getLastInsertRowid();
  upsert_variant_image(db, product_id, variant_id, values.image_url, now);
  return variant_id;
}

void upsert_variant_image(SQLite::Database& db, std::int64_t product_id, std::int64_t variant_id,
                          const std::optional<std::string>& image_url, const std::string& now) {
  std::optional<std::int64_t> image_id;
  {
    // The id breaks ties in sort order, so the choice is stable. With rows (sort 1, id 4), (sort
    // 0, id 9) and (sort 0, id 12), id 9 is picked. The block finalizes this query before the
    // writes below.
    SQLite::Statement find(db, R"(
      SELECT id FROM product_images WHERE product_id = ?1 AND variant_id = ?2
      ORDER BY sort_order ASC, id ASC LIMIT 1)");
    find.bind(1, product_id);
    find.bind(2, variant_id);
    if (find.executeStep()) image_id = find.getColumn(0).getInt64();
  }
  // Both present means replace, only a row means delete, only a URL means insert; with neither,
  // nothing is written. Replacing changes the row in place, so its id, sort order and created_at
  // survive while its status is set to 'remote' again.
  if (image_id && image_url) {
    SQLite::Statement update(
        db, "UPDATE product_images SET image_url = ?1, status = 'remote' WHERE id = ?2");
    update.bind(1, *image_url);
    update.bind(2, *image_id);
    update.exec();
  } else if (image_id) {
    SQLite::Statement remove(db, "DELETE FROM product_images WHERE id = ?1");
    remove.bind(1, *image_id);
    remove.exec();
  } else if (image_url) {
    SQLite::Statement insert(db, R"(
      INSERT INTO product_images (product_id, variant_id, image_url, sort_order, status, created_at)
      VALUES (?1, ?2, ?3, 0, 'remote', ?4))");
    insert.bind(1, product_id);
    insert.bind(2, variant_id);
    insert.bind(3, *image_url);
    insert.bind(4, now);
    insert.exec();
  }
}

}  // namespace kalvento::core::products
