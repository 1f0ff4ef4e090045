#pragma once

#include <SQLiteCpp/Database.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace kalvento::core::exports {

// The images of the products of one export page, read with one query, from which each line picks
// its candidates: the line's own variant images first, then the product's, each by sort order and
// id; images of the product's other variants never qualify. (Picking them per line in SQL would
// scan the whole image table once per line.)
class LineImages {
 public:
  // The images of the products whose ids lie between `first_product` and `last_product`.
  static LineImages load(SQLite::Database& db, std::int64_t first_product,
                         std::int64_t last_product);

  // Up to `limit` image URLs of the line, in candidate order.
  std::vector<std::string> for_line(std::int64_t product_id, std::optional<std::int64_t> variant_id,
                                    std::size_t limit) const;

 private:
  struct Image {
    std::optional<std::int64_t> variant_id;
    std::string url;
  };
  // Per product, the variant images before the product-level ones, each by sort order and id.
  std::unordered_map<std::int64_t, std::vector<Image>> by_product_;
};

// Loads the images of the products a page of rows covers (rows ordered by product id).
template <typename Row>
LineImages load_line_images(SQLite::Database& db, const std::vector<Row>& rows) {
  if (rows.empty()) return {};
  return LineImages::load(db, rows.front().product_id, rows.back().product_id);
}

}  // namespace kalvento::core::exports
