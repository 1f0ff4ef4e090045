#pragma once

#include <filesystem>

#include "core/database/connection.h"
#include "core/exports/csv_writer.h"
#include "core/exports/export_request.h"
#include "core/exports/standard_product_rows.h"

namespace kalvento::core::exports {

// The standard product CSV: 28 columns per variant line, with supplier and feed source.
class CsvExporter {
 public:
  CsvExporter(database::PoolHandle db, std::filesystem::path folder)
      : db_(std::move(db)), folder_(std::move(folder)) {}

  ProductExportResult export_products(const ProductCsvExportFilter& filter) const;

 private:
  database::PoolHandle db_;
  std::filesystem::path folder_;
};

void write_product_row(CsvWriter& writer, const ProductCsvRow& row);

}  // namespace kalvento::core::exports
