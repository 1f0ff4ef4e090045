/*
 * Builds the query that finds products whose marketplace price or stock no longer matches their
 * variants.
 */
#include "core/price_stock/difference_rule.h"

#include <fmt/format.h>

#include "core/price_stock/closed_sales.h"

namespace kalvento::core::price_stock {

std::string price_stock_difference_products_sql(std::string_view product_id) {
  const std::string only_product =
      product_id.empty() ? std::string() : fmt::format("d.product_id = {} AND ", product_id);
  // Grouping by product and marketplace judges each listing alone. With variants priced 10.00 to
  // 12.00 and a tolerance of 0.01, a price below 9.99 or above 12.01 differs. TOTAL gives 0
  // without variants, where SUM would give NULL.
  return fmt::format(R"(
      SELECT d.product_id
      FROM product_marketplace_syncs d
      LEFT JOIN product_variants v ON v.product_id = d.product_id
      WHERE {2}COALESCE(d.is_managed, 1) = 1
        AND (d.marketplace_sale_price IS NOT NULL OR d.marketplace_stock_quantity IS NOT NULL)
      GROUP BY d.product_id, d.marketplace_id
      HAVING d.marketplace_sale_price < MIN(v.sale_price) - {0}
          OR d.marketplace_sale_price > MAX(v.sale_price) + {0}
          OR (d.marketplace_stock_quantity <> CAST(TOTAL(v.stock_quantity) AS INTEGER)
              AND NOT {1}))",
                     kPriceTolerance, sale_closed_sql("d.product_id", "d.marketplace_id"),
                     only_product);
}

}  // namespace kalvento::core::price_stock
