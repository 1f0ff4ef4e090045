#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "core/profile_scope.h"

namespace kalvento::core::catalog {

struct LocalBrandDto {
  std::int64_t id = 0;
  std::string name;
  std::int64_t product_count = 0;  // products linked to the brand, whatever their status
  std::int64_t is_active = 0;
  std::string created_at;
  std::string updated_at;
};

struct SaveLocalBrandRequest {
  std::string name;
};

struct UpdateLocalBrandRequest {
  std::int64_t id = 0;
  std::string name;
};

struct DeleteLocalBrandRequest {
  std::int64_t id = 0;
};

void to_json(nlohmann::ordered_json& out, const LocalBrandDto& brand);
void from_json(const nlohmann::json& in, SaveLocalBrandRequest& request);
void from_json(const nlohmann::json& in, UpdateLocalBrandRequest& request);
void from_json(const nlohmann::json& in, DeleteLocalBrandRequest& request);

// The active brands in name order (byte order of the text), at most 500.
std::vector<LocalBrandDto> list_local_brands(const database::PoolHandle& db);

// At most 40 active brands whose key or name contains the query's key: the brand whose key is
// the query first, then keys that begin with it, then the rest, each group in name order.
std::vector<LocalBrandDto> search_local_brands(const database::PoolHandle& db,
                                               std::string_view query);

// The writers answer the refreshed brand list. A save by a key that exists, active or deleted,
// gives that row the new name and makes it active; products are not touched.
std::vector<LocalBrandDto> save_local_brand(const ProfileScope& profile,
                                            const SaveLocalBrandRequest& request);
// Renames an active brand and rewrites the brand text of its linked products.
std::vector<LocalBrandDto> update_local_brand(const ProfileScope& profile,
                                              const UpdateLocalBrandRequest& request);
// Deactivates the brand and unlinks its products, which keep their brand text.
std::vector<LocalBrandDto> delete_local_brand(const ProfileScope& profile,
                                              const DeleteLocalBrandRequest& request);

}  // namespace kalvento::core::catalog
