/*
 * Supplies the row query of the standard layout and the function that turns one result row into a
 * ProductCsvRow. The SELECT list follows the order of kStandardColumns, and the reader picks its
 * values by the same positions, 0 to 27. No image step is involved, so a line is complete once it
 * has been read.
 */
#include "core/exports/standard_product_rows.h"

#include <SQLiteCpp/Statement.h>

#include "core/database/sql_values.h"
#include "core/exports/export_rows.h"

namespace kalvento::core::exports {

using database::optional_double;
using database::optional_int64;
using database::optional_text;

// Suppliers and feed sources come in through inner joins, variants through a LEFT JOIN, so a
// product without variants still yields one line. The second argument extends the shared search: a
// query that matches only a supplier's name returns all lines of that supplier that pass the
// status filter. Its terms begin with OR because they are appended to the group of the built-in
// ones.
const std::string kStandardRowsSql = export_rows_sql(R"(
    SELECT s.name, xs.name, p.id, pv.id, p.external_product_code, pv.external_variant_code,
           p.group_code, p.name, p.description, p.brand, p.category_path, pv.sku, pv.barcode,
           pv.option_1_name, pv.option_1_value, pv.option_2_name, pv.option_2_value,
           pv.option_3_name, pv.option_3_value, pv.purchase_price, pv.sale_price,
           pv.calculated_price, pv.currency, pv.tax_rate, pv.stock_quantity, p.status,
           pv.status, p.updated_at
    FROM products p
    JOIN suppliers s ON s.id = p.supplier_id
    JOIN xml_sources xs ON xs.id = p.xml_source_id
    LEFT JOIN product_variants pv ON pv.product_id = p.id)",
                                                     "OR (s.name LIKE ?2 AND s.name GLOB ?3) OR (xs.name LIKE ?2 AND xs.name GLOB ?3)");

// Column 0 is the supplier's name and column 27 the product's update time. SELECT list and indexes
// must change together: a column inserted after position 3, for example, moves the product code
// from 4 to 5 and everything behind it by one as well. The two ids and the names of supplier and
// source come first, then product, variant and status values.
ProductCsvRow read_standard_row(const SQLite::Statement& statement) {
  return {
      .supplier_name = statement.getColumn(0).getString(),
      .xml_source_name = statement.getColumn(1).getString(),
      .product_id = statement.getColumn(2).getInt64(),
      .variant_id = optional_int64(statement.getColumn(3)),
      .external_product_code = optional_text(statement.getColumn(4)),
      .external_variant_code = optional_text(statement.getColumn(5)),
      .group_code = optional_text(statement.getColumn(6)),
      .name = statement.getColumn(7).getString(),
      .description = optional_text(statement.getColumn(8)),
      .brand = optional_text(statement.getColumn(9)),
      .category_path = optional_text(statement.getColumn(10)),
      .sku = optional_text(statement.getColumn(11)),
      .barcode = optional_text(statement.getColumn(12)),
      .option_1_name = optional_text(statement.getColumn(13)),
      .option_1_value = optional_text(statement.getColumn(14)),
      .option_2_name = optional_text(statement.getColumn(15)),
      .option_2_value = optional_text(statement.getColumn(16)),
      .option_3_name = optional_text(statement.getColumn(17)),
      .option_3_value = optional_text(statement.getColumn(18)),
      .purchase_price = optional_double(statement.getColumn(19)),
      .sale_price = optional_double(statement.getColumn(20)),
      .calculated_price = optional_double(statement.getColumn(21)),
      .currency = optional_text(statement.getColumn(22)),
      .tax_rate = optional_double(statement.getColumn(23)),
      .stock_quantity = optional_int64(statement.getColumn(24)),
      .product_status = statement.getColumn(25).getString(),
      .variant_status = optional_text(statement.getColumn(26)),
      .updated_at = statement.getColumn(27).getString(),
  };
}

}  // namespace kalvento::core::exports
