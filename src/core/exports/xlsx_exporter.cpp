/*
 * Builds the product workbook row by row through libxlsxwriter, which reports failures as return
 * codes; the checks here turn those into UserError, so one failing cell ends the run. The exporter
 * opens a staged file, writes the header, then pulls chunks of lines from the database and passes
 * each line to the row writer, which hands its values to the typed cell writers. Order matters
 * throughout, because constant-memory mode flushes a row once a later one begins. Publishing comes
 * last, after the workbook has been closed without error.
 */
#include "core/exports/xlsx_exporter.h"

#include <fmt/format.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "core/exports/export_files.h"
#include "core/exports/export_rows.h"
#include "platform/user_error.h"

namespace kalvento::core::exports {

namespace {

constexpr const char* kFinalError = "XLSX dosyası yazılamadı: {}";

void check_cell(lxw_error error) {
  if (error != LXW_NO_ERROR) {
    throw UserError(fmt::format("XLSX hücresi yazılamadı: {}", lxw_strerror(error)));
  }
}

// The writer writes no cell at all for an empty text. An empty text cell is an inline string
// with an empty text element: the cell is first placed as a number, which makes its row the
// current one of the constant-memory mode, and then turned into that string in place. The
// writer frees an inline string's text with the cell.
void write_empty_text(lxw_worksheet* sheet, lxw_row_t row, lxw_col_t column) {
  // The number must come first: it flushes the previous row and creates the entry that
  // sheet->array[column] then points to.
  check_cell(worksheet_write_number(sheet, row, column, 0, nullptr));
  lxw_cell* cell = sheet->array[column];
  char* text = strdup("<t></t>");
  // Tested before the cell is changed, so a failed allocation throws while the cell is still an
  // ordinary number without a text pointer.
  if (text == nullptr) check_cell(LXW_ERROR_MEMORY_MALLOC_FAILED);
  cell->type = INLINE_RICH_STRING_CELL;
  cell->u.string = text;
}

// Frees a workbook that is abandoned before its save.
struct WorkbookDiscard {
  // Releases the workbook's memory and temporary files without assembling the output; unique_ptr
  // skips this call for a null workbook.
  void operator()(lxw_workbook* workbook) const { lxw_workbook_free(workbook); }
};

// The text of a failed save: the system's, when the failure was one of its calls.
std::string save_error_text(lxw_error error, int system_error) {
  return system_error != 0 ? std::strerror(system_error) : lxw_strerror(error);
}

}  // namespace

// A text longer than 32,767 characters is refused by the writer and therefore throws instead of
// being cut.
void write_string(lxw_worksheet* sheet, lxw_row_t row, lxw_col_t column, const std::string& text) {
  if (text.empty()) {
    write_empty_text(sheet, row, column);
    return;
  }
  check_cell(worksheet_write_string(sheet, row, column, text.c_str(), nullptr));
}

void write_optional_string(lxw_worksheet* sheet, lxw_row_t row, lxw_col_t column,
                           const std::optional<std::string>& text) {
  // Absent and empty stay distinguishable in the sheet: no value leaves a gap, while "" goes on to
  // write_string and becomes a text cell.
  if (text) write_string(sheet, row, column, *text);
}

void write_optional_f64(lxw_worksheet* sheet, lxw_row_t row, lxw_col_t column,
                        std::optional<double> value) {
  if (value) check_cell(worksheet_write_number(sheet, row, column, *value, nullptr));
}

void write_optional_i64(lxw_worksheet* sheet, lxw_row_t row, lxw_col_t column,
                        std::optional<std::int64_t> value) {
  // Sheet numbers are doubles, so integers are exact up to 9,007,199,254,740,992 (2 to the power
  // 53); larger ones may be rounded.
  if (value) write_optional_f64(sheet, row, column, static_cast<double>(*value));
}

// Column numbers are fixed, so an absent value leaves its column blank and does not shift the ones
// after it. They must stay in step with the order of kStandardColumns, which supplies the header
// titles.
void write_product_row(lxw_worksheet* sheet, lxw_row_t row, const ProductXlsxRow& line) {
  write_string(sheet, row, 0, line.supplier_name);
  write_string(sheet, row, 1, line.xml_source_name);
  write_optional_i64(sheet, row, 2, line.product_id);
  write_optional_i64(sheet, row, 3, line.variant_id);
  write_optional_string(sheet, row, 4, line.external_product_code);
  write_optional_string(sheet, row, 5, line.external_variant_code);
  write_optional_string(sheet, row, 6, line.group_code);
  write_string(sheet, row, 7, line.name);
  write_optional_string(sheet, row, 8, line.description);
  write_optional_string(sheet, row, 9, line.brand);
  write_optional_string(sheet, row, 10, line.category_path);
  write_optional_string(sheet, row, 11, line.sku);
  write_optional_string(sheet, row, 12, line.barcode);
  write_optional_string(sheet, row, 13, line.option_1_name);
  write_optional_string(sheet, row, 14, line.option_1_value);
  write_optional_string(sheet, row, 15, line.option_2_name);
  write_optional_string(sheet, row, 16, line.option_2_value);
  write_optional_string(sheet, row, 17, line.option_3_name);
  write_optional_string(sheet, row, 18, line.option_3_value);
  write_optional_f64(sheet, row, 19, line.purchase_price);
  write_optional_f64(sheet, row, 20, line.sale_price);
  write_optional_f64(sheet, row, 21, line.calculated_price);
  write_optional_string(sheet, row, 22, line.currency);
  write_optional_f64(sheet, row, 23, line.tax_rate);
  write_optional_i64(sheet, row, 24, line.stock_quantity);
  write_string(sheet, row, 25, line.product_status);
  write_optional_string(sheet, row, 26, line.variant_status);
  write_string(sheet, row, 27, line.updated_at);
}

ProductExportResult XlsxExporter::export_products(const ProductCsvExportFilter& filter) const {
  // Declared before the workbook, so on an exception the workbook is freed first and the staging
  // object is destroyed after it.
  StagedExportFile staged(folder_, "dorvale-products", "xlsx", kFinalError);
  // The option takes a non-const char pointer, so the path is kept in a named string that outlives
  // the workbook's creation.
  std::string temporary_folder = folder_.string();
  lxw_workbook_options options{};
  options.constant_memory = LXW_TRUE;
  options.tmpdir = temporary_folder.data();
  std::unique_ptr<lxw_workbook, WorkbookDiscard> workbook(
      workbook_new_opt(staged.staging_path().c_str(), &options));
  // A workbook that could not be created and a sheet that could not be added both end up as null
  // here and share one error.
  lxw_worksheet* sheet = workbook ? workbook_add_worksheet(workbook.get(), "Products") : nullptr;
  if (sheet == nullptr) {
    throw UserError(fmt::format("XLSX sayfa adı ayarlanamadı: {}",
                                lxw_strerror(LXW_ERROR_MEMORY_MALLOC_FAILED)));
  }
  lxw_format* bold = workbook_add_format(workbook.get());
  format_set_bold(bold);
  worksheet_freeze_panes(sheet, 1, 0);

  lxw_col_t column = 0;
  for (const auto title : kStandardColumns) {
    const lxw_error error =
        worksheet_write_string(sheet, 0, column++, std::string(title).c_str(), bold);
    if (error != LXW_NO_ERROR) {
      throw UserError(fmt::format("XLSX başlığı yazılamadı: {}", lxw_strerror(error)));
    }
  }

  std::uint64_t rows = 0;
  for_each_export_chunk(db_, filter, kStandardRowsSql, read_standard_row,
                        [&](SQLite::Database&, const std::vector<ProductXlsxRow>& chunk) {
                          // Past the sheet's last row the writer refuses the cell, which ends
                          // the run.
                          for (const ProductXlsxRow& line : chunk) {
                            // Sheet row 0 holds the titles, so the line counted as 0 goes to row
                            // 1. With 1,048,576 rows in a sheet, 1,048,575 lines fit.
                            write_product_row(sheet, static_cast<lxw_row_t>(rows + 1), line);
                            ++rows;
                          }
                        });

  // The save frees the workbook whatever its outcome.
  errno = 0;
  // Ownership is given up before the close, since otherwise WorkbookDiscard would free the same
  // workbook a second time.
  const lxw_error saved = workbook_close(workbook.release());
  if (saved != LXW_NO_ERROR) {
    throw UserError(fmt::format(kFinalError, save_error_text(saved, errno)));
  }
  // The count covers product lines across all chunks, without the header row.
  return {.file_path = path_to_string(staged.publish(kFinalError)), .exported_rows = rows};
}

}  // namespace kalvento::core::exports
