#pragma once

#include <SQLiteCpp/Statement.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kalvento::core::exports {

// One line of the standard layout: a variant with its product, supplier and feed source, or a
// product without variants with every variant value absent.
struct ProductCsvRow {
  std::string supplier_name;
  std::string xml_source_name;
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
  std::optional<double> purchase_price;
  std::optional<double> sale_price;
  std::optional<double> calculated_price;
  std::optional<std::string> currency;
  std::optional<double> tax_rate;
  std::optional<std::int64_t> stock_quantity;
  std::string product_status;
  std::optional<std::string> variant_status;
  std::string updated_at;
};

// The workbook holds the same lines as the standard CSV.
using ProductXlsxRow = ProductCsvRow;

// The 28 column titles of the standard layout, in column order.
inline constexpr std::array<std::string_view, 28> kStandardColumns = {"supplier_name",
                                                                      "xml_source_name",
                                                                      "product_id",
                                                                      "variant_id",
                                                                      "external_product_code",
                                                                      "external_variant_code",
                                                                      "group_code",
                                                                      "name",
                                                                      "description",
                                                                      "brand",
                                                                      "category_path",
                                                                      "sku",
                                                                      "barcode",
                                                                      "option_1_name",
                                                                      "option_1_value",
                                                                      "option_2_name",
                                                                      "option_2_value",
                                                                      "option_3_name",
                                                                      "option_3_value",
                                                                      "purchase_price",
                                                                      "sale_price",
                                                                      "calculated_price",
                                                                      "currency",
                                                                      "tax_rate",
                                                                      "stock_quantity",
                                                                      "product_status",
                                                                      "variant_status",
                                                                      "updated_at"};

// The row query of the standard layout (and of the workbook), ordered by product and variant id.
// Products whose supplier or feed source row is missing are left out; the search also looks at
// the supplier's and the feed source's names.
extern const std::string kStandardRowsSql;

// One line of that query.
ProductCsvRow read_standard_row(const SQLite::Statement& statement);

}  // namespace kalvento::core::exports
