#pragma once

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/database/connection.h"
#include "core/exports/csv_writer.h"
#include "core/exports/export_request.h"

namespace kalvento::core::exports {

// One line of the WooCommerce layout, with up to ten image URLs joined by ", ".
struct WoocommerceCsvRow {
  std::int64_t product_id = 0;
  std::optional<std::int64_t> variant_id;
  std::optional<std::string> external_product_code;
  std::optional<std::string> external_variant_code;
  std::optional<std::string> group_code;
  std::string name;
  std::optional<std::string> description;
  std::optional<std::string> brand;
  std::optional<std::string> category_path;
  std::optional<std::string> sku;
  std::optional<std::string> barcode;
  std::optional<std::string> option_1_name;
  std::optional<std::string> option_1_value;
  std::optional<std::string> option_2_name;
  std::optional<std::string> option_2_value;
  std::optional<std::string> option_3_name;
  std::optional<std::string> option_3_value;
  std::optional<double> sale_price;
  std::optional<double> calculated_price;
  std::optional<std::int64_t> stock_quantity;
  std::string product_status;
  std::optional<std::string> variant_status;
  std::optional<std::string> images;
};

inline constexpr std::array<std::string_view, 19> kWoocommerceColumns = {
    "Type",
    "SKU",
    "Name",
    "Published",
    "Description",
    "Regular price",
    "Stock",
    "Categories",
    "Images",
    "Brands",
    "GTIN, UPC, EAN, or ISBN",
    "Attribute 1 name",
    "Attribute 1 value(s)",
    "Attribute 2 name",
    "Attribute 2 value(s)",
    "Attribute 3 name",
    "Attribute 3 value(s)",
    "Meta: dorvale_product_id",
    "Meta: dorvale_variant_id"};

// The column titles of the WooCommerce product importer; every variant line stands alone as a
// "variation", without parent lines.
class WoocommerceExporter {
 public:
  WoocommerceExporter(database::PoolHandle db, std::filesystem::path folder)
      : db_(std::move(db)), folder_(std::move(folder)) {}

  ProductExportResult export_products(const ProductCsvExportFilter& filter) const;

 private:
  database::PoolHandle db_;
  std::filesystem::path folder_;
};

// The layout's row query, ordered by product and variant id, and one line of it; the images of a
// chunk of lines are added afterwards, with one query for the whole chunk.
extern const std::string kWoocommerceRowsSql;
WoocommerceCsvRow read_woocommerce_row(const SQLite::Statement& statement);
void add_woocommerce_images(SQLite::Database& db, std::vector<WoocommerceCsvRow>& rows);
void write_woocommerce_row(CsvWriter& writer, const WoocommerceCsvRow& row);

}  // namespace kalvento::core::exports
