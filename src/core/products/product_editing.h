#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "core/profile_scope.h"

namespace kalvento::core::products {

// Every editable column of a product; a value that is absent (or blank, for texts) clears its
// column, so an update is never partial.
struct UpdateProductRequest {
  std::int64_t id = 0;
  std::optional<std::string> external_product_code;
  std::optional<std::string> group_code;
  std::string name;
  std::optional<std::string> description;
  std::optional<std::string> brand;
  std::optional<std::string> category_path;
  std::optional<std::string> option_1_name;
  std::optional<std::string> option_2_name;
  std::optional<std::string> option_3_name;
  std::optional<std::int64_t> warranty_period_months;
  std::optional<std::int64_t> shipping_time_days;
  std::optional<std::string> cargo_company;
  std::optional<std::string> cargo_payment_type;
  std::optional<std::string> product_condition;
  std::optional<std::string> origin_country;
  std::optional<std::string> gtin;
  std::optional<std::string> status;
};

void from_json(const nlohmann::json& in, UpdateProductRequest& request);

// Replaces the product row's editable columns and links it to the local brand and category its
// texts name (creating them), all in one transaction. Variants and images are not touched.
void update_product(const ProfileScope& profile, const UpdateProductRequest& request);

}  // namespace kalvento::core::products
