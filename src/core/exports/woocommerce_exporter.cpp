/*
 * Exports the catalog as a CSV file in the WooCommerce layout. Its query and its read, image and
 * write steps go to run_csv_export, which receives them together with the column titles and the
 * file texts. Compared with the OpenCart layout, a line carries three option name and value pairs
 * and up to ten images, but no currency or tax rate. SELECT list, reader indexes and written
 * fields are matched by position.
 */
#include "core/exports/woocommerce_exporter.h"

#include <SQLiteCpp/Statement.h>
#include <fmt/format.h>
#include <fmt/ranges.h>

#include "core/database/sql_values.h"
#include "core/exports/csv_export_run.h"
#include "core/exports/csv_values.h"
#include "core/exports/export_rows.h"
#include "core/exports/line_images.h"
#include "core/exports/shop_line_rules.h"

namespace kalvento::core::exports {

using database::optional_double;
using database::optional_int64;
using database::optional_text;

ProductExportResult WoocommerceExporter::export_products(
    const ProductCsvExportFilter& filter) const {
  static constexpr CsvExportFiles kFiles{
      .file_prefix = "dorvale-woocommerce-products",
      .creation_error = "WooCommerce CSV dosyası oluşturulamadı: {}",
      .final_error = "WooCommerce CSV dosyası yazılamadı: {}",
  };
  // The last three arguments work in sequence on the same row type: lines are read, a chunk of
  // them gets its images, and each line is written.
  return run_csv_export(db_, folder_, kFiles, kWoocommerceColumns, filter, kWoocommerceRowsSql,
                        read_woocommerce_row, add_woocommerce_images, write_woocommerce_row);
}

// No extra search terms are passed, so the search covers just the shared product and variant
// columns. The three option pairs come from the variant and are NULL for a product without
// variants. As with any static object built at run time, it must not be used from another file's
// static initialiser.
const std::string kWoocommerceRowsSql = export_rows_sql(R"(
    SELECT p.id, pv.id, p.external_product_code, pv.external_variant_code, p.group_code, p.name,
           p.description, p.brand, p.category_path, pv.sku, pv.barcode, pv.option_1_name,
           pv.option_1_value, pv.option_2_name, pv.option_2_value, pv.option_3_name,
           pv.option_3_value, pv.sale_price, pv.calculated_price, pv.stock_quantity, p.status,
           pv.status
    FROM products p
    LEFT JOIN product_variants pv ON pv.product_id = p.id)");

// Indexes 0 to 21 follow the SELECT list above; the option pairs take 11 to 16, so adding a fourth
// pair after them would move the prices, stock and statuses by two. `images` stays empty here
// because it does not come from this query.
WoocommerceCsvRow read_woocommerce_row(const SQLite::Statement& statement) {
  return {
      .product_id = statement.getColumn(0).getInt64(),
      .variant_id = optional_int64(statement.getColumn(1)),
      .external_product_code = optional_text(statement.getColumn(2)),
      .external_variant_code = optional_text(statement.getColumn(3)),
      .group_code = optional_text(statement.getColumn(4)),
      .name = statement.getColumn(5).getString(),
      .description = optional_text(statement.getColumn(6)),
      .brand = optional_text(statement.getColumn(7)),
      .category_path = optional_text(statement.getColumn(8)),
      .sku = optional_text(statement.getColumn(9)),
      .barcode = optional_text(statement.getColumn(10)),
      .option_1_name = optional_text(statement.getColumn(11)),
      .option_1_value = optional_text(statement.getColumn(12)),
      .option_2_name = optional_text(statement.getColumn(13)),
      .option_2_value = optional_text(statement.getColumn(14)),
      .option_3_name = optional_text(statement.getColumn(15)),
      .option_3_value = optional_text(statement.getColumn(16)),
      .sale_price = optional_double(statement.getColumn(17)),
      .calculated_price = optional_double(statement.getColumn(18)),
      .stock_quantity = optional_int64(statement.getColumn(19)),
      .product_status = statement.getColumn(20).getString(),
      .variant_status = optional_text(statement.getColumn(21)),
      .images = std::nullopt,
  };
}

// The line's first ten candidates joined by ", "; none when the line has no candidate.
void add_woocommerce_images(SQLite::Database& db, std::vector<WoocommerceCsvRow>& rows) {
  // Loads the images for all products of the chunk at once, using the ids of its first and last
  // row; the rows must therefore be in product id order.
  const LineImages images = load_line_images(db, rows);
  for (auto& row : rows) {
    // Variant images use up the limit first: with 7 of the line's variant and 5 of the product,
    // the line gets all 7 and the product's first 3.
    const auto urls = images.for_line(row.product_id, row.variant_id, 10);
    // Leaving `images` unset when there are no URLs keeps "no images" distinct from an empty text.
    if (!urls.empty()) row.images = fmt::format("{}", fmt::join(urls, ", "));
  }
}

// A line with a variant is typed "variation" and one without is "simple", so a product with two
// variants gives two "variation" lines. The fields must keep the order of kWoocommerceColumns.
// Product and variant id close the line, and the variant id is absent on a "simple" one.
void write_woocommerce_row(CsvWriter& writer, const WoocommerceCsvRow& row) {
  const std::vector<std::string> fields = {
      row.variant_id ? "variation" : "simple",
      csv_text(shop_identifier(row.sku, row.external_variant_code, row.external_product_code,
                               row.group_code, row.product_id)),
      csv_text(row.name),
      published_flag(row.product_status, row.variant_status),
      csv_text(row.description),
      shop_price(row.calculated_price, row.sale_price),
      csv_integer(row.stock_quantity),
      csv_text(row.category_path),
      csv_text(row.images),
      csv_text(row.brand),
      csv_text(row.barcode),
      csv_text(row.option_1_name),
      csv_text(row.option_1_value),
      csv_text(row.option_2_name),
      csv_text(row.option_2_value),
      csv_text(row.option_3_name),
      csv_text(row.option_3_value),
      csv_integer(row.product_id),
      csv_integer(row.variant_id),
  };
  write_csv_row(writer, fields);
}

}  // namespace kalvento::core::exports
