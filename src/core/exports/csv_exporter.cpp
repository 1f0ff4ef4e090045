/*
 * Exports the standard product list by handing run_csv_export the file texts, header, query, row
 * reader and row writer. That run writes the header, passes each row it reads to
 * write_product_row, and returns the final path with the row count.
 */
#include "core/exports/csv_exporter.h"

#include <string>
#include <vector>

#include "core/exports/csv_export_run.h"
#include "core/exports/csv_values.h"

namespace kalvento::core::exports {

ProductExportResult CsvExporter::export_products(const ProductCsvExportFilter& filter) const {
  static constexpr CsvExportFiles kFiles{
      .file_prefix = "dorvale-products",
      .creation_error = "CSV dosyası oluşturulamadı: {}",
      .final_error = "CSV dosyası yazılamadı: {}",
  };
  // The empty lambda fills the chunk-completion step: the row query already reads everything these
  // lines need.
  return run_csv_export(
      db_, folder_, kFiles, kStandardColumns, filter, kStandardRowsSql, read_standard_row,
      [](SQLite::Database&, const std::vector<ProductCsvRow>&) {}, write_product_row);
}

void write_product_row(CsvWriter& writer, const ProductCsvRow& row) {
  // The position alone ties a value to its header, so this order must match kStandardColumns;
  // write_csv_row does not compare the counts. Absent optional values still yield an empty field,
  // which keeps later columns in place.
  const std::vector<std::string> fields = {
      csv_text(row.supplier_name),
      csv_text(row.xml_source_name),
      csv_integer(row.product_id),
      csv_integer(row.variant_id),
      csv_text(row.external_product_code),
      csv_text(row.external_variant_code),
      csv_text(row.group_code),
      csv_text(row.name),
      csv_text(row.description),
      csv_text(row.brand),
      csv_text(row.category_path),
      csv_text(row.sku),
      csv_text(row.barcode),
      csv_text(row.option_1_name),
      csv_text(row.option_1_value),
      csv_text(row.option_2_name),
      csv_text(row.option_2_value),
      csv_text(row.option_3_name),
      csv_text(row.option_3_value),
      csv_real(row.purchase_price),
      csv_real(row.sale_price),
      csv_real(row.calculated_price),
      csv_text(row.currency),
      csv_real(row.tax_rate),
      csv_integer(row.stock_quantity),
      csv_text(row.product_status),
      csv_text(row.variant_status),
      csv_text(row.updated_at),
  };
  write_csv_row(writer, fields);
}

}  // namespace kalvento::core::exports
