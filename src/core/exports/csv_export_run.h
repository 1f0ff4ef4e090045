#pragma once

#include <SQLiteCpp/Database.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "core/database/connection.h"
#include "core/exports/csv_writer.h"
#include "core/exports/export_files.h"
#include "core/exports/export_request.h"
#include "core/exports/export_rows.h"

namespace kalvento::core::exports {

// What tells the three CSV exports apart besides their rows.
struct CsvExportFiles {
  const char* file_prefix;     // the file name before "-<time>.csv"
  const char* creation_error;  // "{}" takes the system's error text
  const char* final_error;
};

// The file of one CSV export run, written through an 8192-byte buffer into its staging file.
class CsvExportFile {
 public:
  // Creates the folder and the staging file.
  CsvExportFile(const std::filesystem::path& folder, const CsvExportFiles& files);
  CsvExportFile(const CsvExportFile&) = delete;
  CsvExportFile& operator=(const CsvExportFile&) = delete;
  ~CsvExportFile();

  CsvWriter& writer() { return writer_; }

  // Flushes, closes and moves the file into place; answers the final path as text.
  std::string finish();

 private:
  std::string final_error_;
  StagedExportFile staged_;
  std::FILE* out_ = nullptr;
  CsvWriter writer_;
};

// One CSV export run: the header, then every line of the layout's row query in query order.
// `complete_chunk` may add to a chunk of lines what the row query does not read (their images).
template <typename Header, typename ReadRow, typename CompleteChunk, typename WriteRow>
ProductExportResult run_csv_export(const database::PoolHandle& db,
                                   const std::filesystem::path& folder, const CsvExportFiles& files,
                                   const Header& header, const ProductCsvExportFilter& filter,
                                   const std::string& rows_sql, ReadRow read_row,
                                   CompleteChunk complete_chunk, WriteRow write_row) {
  CsvExportFile file(folder, files);
  write_csv_row(file.writer(), header);
  std::uint64_t rows = 0;
  for_each_export_chunk(db, filter, rows_sql, read_row,
                        [&](SQLite::Database& connection, auto& chunk) {
                          complete_chunk(connection, chunk);
                          for (const auto& row : chunk) write_row(file.writer(), row);
                          rows += chunk.size();
                        });
  return {.file_path = file.finish(), .exported_rows = rows};
}

}  // namespace kalvento::core::exports
