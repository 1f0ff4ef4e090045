#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/database/connection.h"

namespace kalvento::core::catalog {

// The profile's copy of each marketplace's catalog: categories, brands, the attributes of its
// categories and their allowed values. Filled only by the catalog sync and the Trendyol transfer;
// nothing deletes its rows. Flags are the stored integers 0 and 1.

struct MarketplaceDto {
  std::int64_t id = 0;
  std::string code;
  std::string name;
  std::int64_t is_active = 0;
};

struct MarketplaceCategoryDto {
  std::int64_t id = 0;
  std::int64_t marketplace_id = 0;
  std::string marketplace_category_id;
  std::optional<std::string> parent_category_id;
  std::string name;
  std::optional<std::string> full_path;
  std::int64_t is_leaf = 0;
  std::optional<std::string> last_synced_at;
};

struct MarketplaceBrandDto {
  std::int64_t id = 0;
  std::int64_t marketplace_id = 0;
  std::string marketplace_brand_id;
  std::string name;
  std::optional<std::string> normalized_name;
  std::int64_t is_active = 0;
  std::optional<std::string> last_synced_at;
};

struct MarketplaceCategoryAttributeDto {
  std::int64_t id = 0;
  std::int64_t marketplace_id = 0;
  std::string marketplace_category_id;
  std::string marketplace_attribute_id;
  std::string name;
  std::int64_t is_required = 0;
  std::int64_t is_variant_attribute = 0;
  std::int64_t allows_custom_value = 0;
  std::optional<std::string> last_synced_at;
};

// Values belong to a marketplace and an attribute id, whatever the category.
struct MarketplaceAttributeValueDto {
  std::int64_t id = 0;
  std::int64_t marketplace_id = 0;
  std::string marketplace_attribute_id;
  std::optional<std::string> marketplace_value_id;
  std::string value_name;
  std::optional<std::string> normalized_value;
};

void to_json(nlohmann::ordered_json& out, const MarketplaceDto& marketplace);
void to_json(nlohmann::ordered_json& out, const MarketplaceCategoryDto& category);
void to_json(nlohmann::ordered_json& out, const MarketplaceBrandDto& brand);
void to_json(nlohmann::ordered_json& out, const MarketplaceCategoryAttributeDto& attribute);
void to_json(nlohmann::ordered_json& out, const MarketplaceAttributeValueDto& value);

// The offered marketplaces (`is_active` 1) in name order.
std::vector<MarketplaceDto> list_marketplaces(const database::PoolHandle& db);

// One marketplace by id, offered or not; the database's not-found error when there is none.
MarketplaceDto get_marketplace(const database::PoolHandle& db, std::int64_t marketplace_id);
// The offered marketplace with this code (exact text); the not-found error when there is none.
MarketplaceDto get_offered_marketplace(const database::PoolHandle& db, std::string_view code);

// The lists compare and order texts byte for byte, as stored; ids are never trimmed. Categories,
// brands and values stop at 500 rows.

// By path (the name standing in for a missing path), then id.
std::vector<MarketplaceCategoryDto> list_marketplace_categories(const database::PoolHandle& db,
                                                                std::int64_t marketplace_id);
// The listed brands by name, then id.
std::vector<MarketplaceBrandDto> list_marketplace_brands(const database::PoolHandle& db,
                                                         std::int64_t marketplace_id);
// Every attribute of one category: required first, then variant attributes, then by name and id.
std::vector<MarketplaceCategoryAttributeDto> list_marketplace_category_attributes(
    const database::PoolHandle& db, std::int64_t marketplace_id,
    std::string_view marketplace_category_id);
// By value name, then id.
std::vector<MarketplaceAttributeValueDto> list_marketplace_attribute_values(
    const database::PoolHandle& db, std::int64_t marketplace_id,
    std::string_view marketplace_attribute_id);

}  // namespace kalvento::core::catalog
