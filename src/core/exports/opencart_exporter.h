/*
 * Declares the OpenCart layout: its line type, its column titles, the exporter and the steps that
 * the exporter passes on. A line is read from the query without its image, gets the image together
 * with the rest of its chunk, and is then written out. Absent optionals mean that the catalog
 * holds no value, or that the product has no variant.
 */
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

// One line of the OpenCart layout, with the line's first image.
struct OpencartCsvRow {
  std::int64_t product_id = 0;
  // Absent on the single line of a product without variants; the other values taken from the
  // variant are then absent too.
  std::optional<std::int64_t> variant_id;
  std::optional<std::string> external_product_code;
  // Used for the model column when the SKU is missing or blank, before the product code and the
  // group code.
  std::optional<std::string> external_variant_code;
  std::optional<std::string> group_code;
  std::string name;
  std::optional<std::string> description;
  std::optional<std::string> brand;
  std::optional<std::string> category_path;
  std::optional<std::string> sku;
  std::optional<std::string> barcode;
  std::optional<double> sale_price;
  // Takes precedence over sale_price in the price column whenever it is present.
  std::optional<double> calculated_price;
  std::optional<std::string> currency;
  std::optional<double> tax_rate;
  std::optional<std::int64_t> stock_quantity;
  std::string product_status;
  // When absent, the product's status alone decides the status column.
  std::optional<std::string> variant_status;
  // Left empty by read_opencart_row and set by add_opencart_images, so a line written before that
  // step has no image.
  std::optional<std::string> image_url;
};

// Titles in the order in which write_opencart_row lists its fields; a column added, removed or
// moved here needs the same change there. The upc column carries the barcode.
inline constexpr std::array<std::string_view, 18> kOpencartColumns = {"model",
                                                                      "sku",
                                                                      "upc",
                                                                      "name",
                                                                      "description",
                                                                      "meta_title",
                                                                      "manufacturer",
                                                                      "categories",
                                                                      "price",
                                                                      "quantity",
                                                                      "currency",
                                                                      "tax_rate",
                                                                      "status",
                                                                      "subtract",
                                                                      "shipping",
                                                                      "image",
                                                                      "dorvale_product_id",
                                                                      "dorvale_variant_id"};

// The columns an OpenCart product import reads; products of any supplier or feed source.
class OpencartExporter {
 public:
  // Takes both arguments by value and moves them into the members, so a caller that passes
  // temporaries pays for no copy.
  OpencartExporter(database::PoolHandle db, std::filesystem::path folder)
      : db_(std::move(db)), folder_(std::move(folder)) {}

  ProductExportResult export_products(const ProductCsvExportFilter& filter) const;

 private:
  database::PoolHandle db_;
  std::filesystem::path folder_;
};

// The layout's row query, ordered by product and variant id, and one line of it; the images of a
// chunk of lines are added afterwards, with one query for the whole chunk.
extern const std::string kOpencartRowsSql;
// Reads the row on which the statement currently stands, so executeStep must have returned true
// first.
OpencartCsvRow read_opencart_row(const SQLite::Statement& statement);
// Needs the rows ordered by product id, because the first and last row give the id range of the
// image query.
void add_opencart_images(SQLite::Database& db, std::vector<OpencartCsvRow>& rows);
void write_opencart_row(CsvWriter& writer, const OpencartCsvRow& row);

}  // namespace kalvento::core::exports
