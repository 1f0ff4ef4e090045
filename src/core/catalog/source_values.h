#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/database/connection.h"

namespace kalvento::core::catalog {

// The category and brand texts of the profile's own products that a mapping can be made for.

struct SourceCategoryDto {
  std::string category_path;
  std::int64_t product_count = 0;
};

struct SourceBrandDto {
  std::string brand;
  std::int64_t product_count = 0;
};

void to_json(nlohmann::ordered_json& out, const SourceCategoryDto& source);
void to_json(nlohmann::ordered_json& out, const SourceBrandDto& source);

// At most 200 distinct texts with their product counts, the most used first, then in byte order.
// Texts are grouped trimmed, as the mappings store and compare them; blank ones are left out.
std::vector<SourceCategoryDto> list_source_categories(const database::PoolHandle& db);
std::vector<SourceBrandDto> list_source_brands(const database::PoolHandle& db);

}  // namespace kalvento::core::catalog
