/*
 * Reads the images for a range of products once and then answers each line from memory. The SQL
 * order does the ranking: for_line just walks a product's list and filters it.
 */
#include "core/exports/line_images.h"

#include <SQLiteCpp/Statement.h>

#include "core/database/sql_values.h"

namespace kalvento::core::exports {

LineImages LineImages::load(SQLite::Database& db, std::int64_t first_product,
                            std::int64_t last_product) {
  // `variant_id IS NULL` yields 0 for variant images and 1 for product-level ones, which puts the
  // variant images first.
  SQLite::Statement statement(db, R"(
    SELECT product_id, variant_id, image_url FROM product_images
    WHERE product_id BETWEEN ?1 AND ?2
    ORDER BY product_id ASC, variant_id IS NULL, sort_order ASC, id ASC)");
  statement.bind(1, first_product);
  statement.bind(2, last_product);
  LineImages images;
  while (statement.executeStep()) {
    images.by_product_[statement.getColumn(0).getInt64()].push_back(
        {database::optional_int64(statement.getColumn(1)), statement.getColumn(2).getString()});
  }
  return images;
}

std::vector<std::string> LineImages::for_line(std::int64_t product_id,
                                              std::optional<std::int64_t> variant_id,
                                              std::size_t limit) const {
  std::vector<std::string> urls;
  const auto found = by_product_.find(product_id);
  if (found == by_product_.end()) return urls;
  for (const Image& image : found->second) {
    if (urls.size() == limit) break;
    // For variant 7, images of 7 and of no variant pass and those of 8 are skipped; a line without
    // a variant gets product-level images only.
    if (!image.variant_id || (variant_id && *image.variant_id == *variant_id)) {
      urls.push_back(image.url);
    }
  }
  return urls;
}

}  // namespace kalvento::core::exports
