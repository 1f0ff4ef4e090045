#pragma once

#include <SQLiteCpp/Database.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace kalvento::core::products {

// A product's three option names, copied onto each variant when the variant is saved; the k-th
// name goes with the variant's k-th value.
using OptionNames = std::array<std::optional<std::string>, 3>;

// The checked values of one variant row, as they are stored.
struct ProductVariantValues {
  std::optional<std::string> external_variant_code;
  std::optional<std::string> sku;
  std::optional<std::string> barcode;
  OptionNames option_names;
  std::array<std::optional<std::string>, 3> option_values;
  std::optional<double> purchase_price;
  double sale_price = 0;
  std::string currency;
  double tax_rate = 0;
  std::int64_t stock_quantity = 0;
  std::optional<double> weight;
  std::optional<double> desi;
  std::string status;
  std::optional<std::string> image_url;
};

// Inserts one variant (its calculated price is the sale price; `now` is every time stamp), sets
// its image and answers its id. Runs on the caller's open transaction.
std::int64_t insert_product_variant(SQLite::Database& db, std::int64_t product_id,
                                    const ProductVariantValues& values, const std::string& now);

// Keeps the variant's image, its first image row by sort order and id: replaced with a URL,
// deleted without one, inserted at sort order 0 when there is none. Further image rows of the
// variant are left alone. Runs on the caller's open transaction.
void upsert_variant_image(SQLite::Database& db, std::int64_t product_id, std::int64_t variant_id,
                          const std::optional<std::string>& image_url, const std::string& now);

}  // namespace kalvento::core::products
