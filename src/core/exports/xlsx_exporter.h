#pragma once

#include <xlsxwriter.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "core/database/connection.h"
#include "core/exports/export_request.h"
#include "core/exports/standard_product_rows.h"

namespace kalvento::core::exports {

// The standard layout as a workbook with one sheet "Products": a bold, frozen header row, then
// one row per variant line with numbers as number cells and texts as text cells, never as
// formulas. Rows go to disk as they are written (the writer's constant-memory mode, its temporary
// files in the export folder), so memory does not grow with the catalog; the workbook is put
// together in the run's staging file and moved into place only once saved.
class XlsxExporter {
 public:
  XlsxExporter(database::PoolHandle db, std::filesystem::path folder)
      : db_(std::move(db)), folder_(std::move(folder)) {}

  ProductExportResult export_products(const ProductCsvExportFilter& filter) const;

 private:
  database::PoolHandle db_;
  std::filesystem::path folder_;
};

// Cell writers: each failure throws "XLSX hücresi yazılamadı: {}" with the writer's error text;
// an absent value writes no cell, an empty text an empty text cell. Cells of one row are written
// left to right, rows in order.
void write_string(lxw_worksheet* sheet, lxw_row_t row, lxw_col_t column, const std::string& text);
void write_optional_string(lxw_worksheet* sheet, lxw_row_t row, lxw_col_t column,
                           const std::optional<std::string>& text);
void write_optional_f64(lxw_worksheet* sheet, lxw_row_t row, lxw_col_t column,
                        std::optional<double> value);
void write_optional_i64(lxw_worksheet* sheet, lxw_row_t row, lxw_col_t column,
                        std::optional<std::int64_t> value);

// The 28 cells of one line, left to right, stopping at the first failing cell.
void write_product_row(lxw_worksheet* sheet, lxw_row_t row, const ProductXlsxRow& line);

}  // namespace kalvento::core::exports
