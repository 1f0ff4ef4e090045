#pragma once

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kalvento::core::import {

// The identifiers that find a stored variant, in the order a record's lookup takes them.
inline constexpr std::string_view kVariantKeyColumns[] = {"external_variant_code", "sku",
                                                          "barcode"};

// Finds the source's product that holds a variant with an identifier, on one connection, with
// its statements prepared once.
class VariantOwners {
 public:
  explicit VariantOwners(SQLite::Database& db);

  // The one product of the source with a variant whose `column` (one of kVariantKeyColumns) is
  // `value` as stored; none when no product or several have one: a key that several products
  // share (a placeholder such as barcode "0") names none.
  std::optional<std::int64_t> sole_product(std::int64_t source_id, std::string_view column,
                                           const std::string& value);

 private:
  SQLite::Statement by_variant_code_;
  SQLite::Statement by_sku_;
  SQLite::Statement by_barcode_;
};

}  // namespace kalvento::core::import
