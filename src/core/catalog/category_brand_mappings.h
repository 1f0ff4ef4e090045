#pragma once

#include <SQLiteCpp/Database.h>

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "core/database/connection.h"
#include "core/profile_scope.h"

namespace kalvento::core::catalog {

// Per marketplace, a product's category text (`category_path`) or brand text (`brand`) turned
// into the marketplace's category or brand id. Contract kept by every writer and relied on by
// every reader (the product list, readiness, the payload builder):
// - one row per (marketplace, source text); the schema does not enforce it, the writers do;
// - source texts are stored trimmed and compared exactly, letter case included, with the
//   product's text trimmed the same way;
// - a category mapping counts while `is_active` is 1, a brand mapping while `is_approved` is 1.

struct CategoryMappingDto {
  std::int64_t id = 0;
  std::int64_t marketplace_id = 0;
  std::string marketplace_name;
  std::string source_category_path;
  std::string marketplace_category_id;
  std::int64_t is_active = 0;
  std::string created_at;
  std::string updated_at;
};

struct BrandMappingDto {
  std::int64_t id = 0;
  std::int64_t marketplace_id = 0;
  std::string marketplace_name;
  std::string source_brand;
  std::string marketplace_brand_id;
  std::optional<double> confidence_score;
  std::int64_t is_approved = 0;
  std::string created_at;
  std::string updated_at;
};

struct SaveCategoryMappingRequest {
  std::int64_t marketplace_id = 0;
  std::string source_category_path;
  std::string marketplace_category_id;
};

struct SaveBrandMappingRequest {
  std::int64_t marketplace_id = 0;
  std::string source_brand;
  std::string marketplace_brand_id;
};

void to_json(nlohmann::ordered_json& out, const CategoryMappingDto& mapping);
void to_json(nlohmann::ordered_json& out, const BrandMappingDto& mapping);
void from_json(const nlohmann::json& in, SaveCategoryMappingRequest& request);
void from_json(const nlohmann::json& in, SaveBrandMappingRequest& request);

// Every mapping of the marketplace, whatever its flag, the latest change first.
std::vector<CategoryMappingDto> list_category_mappings(const database::PoolHandle& db,
                                                       std::int64_t marketplace_id);
std::vector<BrandMappingDto> list_brand_mappings(const database::PoolHandle& db,
                                                 std::int64_t marketplace_id);

// Saves the mapping of the trimmed source (a found row takes the new target and counts again;
// it keeps its id and creation time) and answers the marketplace's refreshed list. The lookup
// and the write share one transaction, so two saves of one key never make two rows. A brand
// mapping keeps the confidence another writer gave it; a new one gets 1.0. The typed target is
// the marketplace's id as the cached catalog resolves it (marketplace_targets.h). Refused in a
// profile that reads a main catalog.
std::vector<CategoryMappingDto> save_category_mapping(const ProfileScope& profile,
                                                      const SaveCategoryMappingRequest& request);
std::vector<BrandMappingDto> save_brand_mapping(const ProfileScope& profile,
                                                const SaveBrandMappingRequest& request);

// The writes of those saves, on the caller's connection and inside the transaction the caller
// holds (IMMEDIATE, so that the lookup and the write see no other writer): the marketplace's first
// row of the source (taken as given) takes the target and counts again, else a row is added. A
// brand's given confidence is stored either way; without one a found row keeps its own and a new
// row gets 1.0.
void write_category_mapping(SQLite::Database& db, std::int64_t marketplace_id,
                            const std::string& source, const std::string& marketplace_category_id,
                            const std::string& now);
void write_brand_mapping(SQLite::Database& db, std::int64_t marketplace_id,
                         const std::string& source, const std::string& marketplace_brand_id,
                         std::optional<double> confidence, const std::string& now);

}  // namespace kalvento::core::catalog
