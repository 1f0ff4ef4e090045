/*
 * Exports the catalog as a CSV file in the OpenCart layout. The exporter hands its query and three
 * steps to run_csv_export: one reads a line from the statement, one adds images to a chunk of
 * lines, and one writes a line. The SELECT list, the reader's column indexes, the field list and
 * kOpencartColumns depend on each other by position alone.
 */
#include "core/exports/opencart_exporter.h"

#include <SQLiteCpp/Statement.h>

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

ProductExportResult OpencartExporter::export_products(const ProductCsvExportFilter& filter) const {
  static constexpr CsvExportFiles kFiles{
      .file_prefix = "dorvale-opencart-products",
      .creation_error = "Opencart CSV dosyası oluşturulamadı: {}",
      .final_error = "Opencart CSV dosyası yazılamadı: {}",
  };
  return run_csv_export(db_, folder_, kFiles, kOpencartColumns, filter, kOpencartRowsSql,
                        read_opencart_row, add_opencart_images, write_opencart_row);
}

// The LEFT JOIN keeps products without variants as one line whose pv columns are all NULL; a
// product with three variants gives three lines. The text is built during static initialisation,
// so no other file's static initialiser may rely on it.
const std::string kOpencartRowsSql = export_rows_sql(R"(
    SELECT p.id, pv.id, p.external_product_code, pv.external_variant_code, p.group_code, p.name,
           p.description, p.brand, p.category_path, pv.sku, pv.barcode, pv.sale_price,
           pv.calculated_price, pv.currency, pv.tax_rate, pv.stock_quantity, p.status, pv.status
    FROM products p
    LEFT JOIN product_variants pv ON pv.product_id = p.id)");

// Indexes follow the SELECT list of kOpencartRowsSql from 0, so a column inserted there shifts
// each later index here. Values from pv are read as optional because the LEFT JOIN can leave them
// NULL.
OpencartCsvRow read_opencart_row(const SQLite::Statement& statement) {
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
      .sale_price = optional_double(statement.getColumn(11)),
      .calculated_price = optional_double(statement.getColumn(12)),
      .currency = optional_text(statement.getColumn(13)),
      .tax_rate = optional_double(statement.getColumn(14)),
      .stock_quantity = optional_int64(statement.getColumn(15)),
      .product_status = statement.getColumn(16).getString(),
      .variant_status = optional_text(statement.getColumn(17)),
      .image_url = std::nullopt,
  };
}

// The line's image: the first candidate, none when the line has no candidate.
void add_opencart_images(SQLite::Database& db, std::vector<OpencartCsvRow>& rows) {
  // One load serves the whole chunk; it relies on the rows still being in product id order.
  const LineImages images = load_line_images(db, rows);
  for (auto& row : rows) {
    // With a limit of 1, a line's own variant image wins over the product's, because variant
    // images come first in the candidate order.
    auto urls = images.for_line(row.product_id, row.variant_id, 1);
    if (!urls.empty()) row.image_url = std::move(urls.front());
  }
}

// Fields stand in the order of kOpencartColumns, 18 in both; the vector's size is not checked
// against the header at compile time. The name appears twice, the second time as meta_title, and
// the two fixed "1" values fill subtract and shipping. The currency falls back to TRY only when it
// is absent, as it is on a line without a variant.
void write_opencart_row(CsvWriter& writer, const OpencartCsvRow& row) {
  const std::vector<std::string> fields = {
      csv_text(shop_identifier(row.sku, row.external_variant_code, row.external_product_code,
                               row.group_code, row.product_id)),
      csv_text(row.sku),
      csv_text(row.barcode),
      csv_text(row.name),
      csv_text(row.description),
      csv_text(row.name),
      csv_text(row.brand),
      csv_text(row.category_path),
      shop_price(row.calculated_price, row.sale_price),
      csv_integer(row.stock_quantity),
      csv_text(row.currency.value_or("TRY")),
      csv_real(row.tax_rate),
      published_flag(row.product_status, row.variant_status),
      "1",
      "1",
      csv_text(row.image_url),
      csv_integer(row.product_id),
      csv_integer(row.variant_id),
  };
  write_csv_row(writer, fields);
}

}  // namespace kalvento::core::exports
