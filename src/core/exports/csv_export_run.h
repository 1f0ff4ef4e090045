#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "core/database/connection.h"
#include "core/exports/csv_writer.h"
#include "core/exports/export_pages.h"
#include "core/exports/export_request.h"

namespace kalvento::core::exports {

// What tells the three CSV exports apart besides their rows.
struct CsvExportFiles {
  const char* file_prefix;     // the file name before "-<time>.csv"
  const char* creation_error;  // "{}" takes the system's error text
  const char* final_error;
};

// The file of one CSV export run: written under a staging name in the export folder and moved to
// its real name only once complete; a run that fails removes its staging file.
class CsvExportFile {
 public:
  // Creates the folder and the staging file.
  CsvExportFile(const std::filesystem::path& folder, const CsvExportFiles& files);
  CsvExportFile(const CsvExportFile&) = delete;
  CsvExportFile& operator=(const CsvExportFile&) = delete;
  ~CsvExportFile();

  CsvWriter& writer() { return writer_; }

  // Flushes, closes and renames the file into place; answers the final path as text.
  std::string finish();

 private:
  std::string final_error_;
  std::filesystem::path final_path_;
  std::filesystem::path staging_path_;
  std::FILE* out_ = nullptr;
  CsvWriter writer_;
};

// One CSV export run: the header, then every row of the layout's query in pages.
template <typename Header, typename FetchRows, typename WriteRow>
ProductExportResult run_csv_export(const database::PoolHandle& db,
                                   const std::filesystem::path& folder, const CsvExportFiles& files,
                                   const Header& header, const ProductCsvExportFilter& filter,
                                   FetchRows fetch_rows, WriteRow write_row) {
  CsvExportFile file(folder, files);
  write_csv_row(file.writer(), header);
  std::uint64_t rows = 0;
  for_each_export_row(db, filter, fetch_rows, [&](const auto& row) {
    write_row(file.writer(), row);
    ++rows;
  });
  return {.file_path = file.finish(), .exported_rows = rows};
}

}  // namespace kalvento::core::exports
