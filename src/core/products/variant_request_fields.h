/*
 * Copies the shared variant members from a JSON object into a request record, one key per member
 * of the same name. Ids are left to the caller's from_json, and texts and ranges are not judged
 * here; for the variant commands that happens later, in checked_variant_values.
 */
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "core/shared/json_fields.h"

namespace kalvento::core::products {

// Reads the variant fields that a variant command and a manual product's variant list share;
// `Request` is any record with these members.
template <typename Request>
void read_variant_fields(const nlohmann::json& in, Request& request) {
  using shared::optional_field;
  using shared::required_field;
  request.external_variant_code = optional_field<std::string>(in, "external_variant_code");
  request.sku = optional_field<std::string>(in, "sku");
  request.barcode = optional_field<std::string>(in, "barcode");
  request.option_1_value = optional_field<std::string>(in, "option_1_value");
  request.option_2_value = optional_field<std::string>(in, "option_2_value");
  request.option_3_value = optional_field<std::string>(in, "option_3_value");
  request.purchase_price = optional_field<double>(in, "purchase_price");
  // Price and stock are the two required keys. CreateProductVariantRequest holds them as plain
  // numbers defaulting to 0, so an omitted key could not be told from a real 0 afterwards.
  request.sale_price = required_field<double>(in, "sale_price");
  request.currency = optional_field<std::string>(in, "currency");
  request.tax_rate = optional_field<double>(in, "tax_rate");
  request.stock_quantity = required_field<std::int64_t>(in, "stock_quantity");
  request.weight = optional_field<double>(in, "weight");
  request.desi = optional_field<double>(in, "desi");
  request.status = optional_field<std::string>(in, "status");
  request.image_url = optional_field<std::string>(in, "image_url");
}

}  // namespace kalvento::core::products
