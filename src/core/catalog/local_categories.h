#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/profile_scope.h"

namespace kalvento::core::catalog {

struct LocalCategoryDto {
  std::int64_t id = 0;
  std::optional<std::int64_t> parent_id;
  std::string name;
  std::string full_path;
  std::int64_t product_count = 0;  // products linked to this row; its subtree's are not added
  std::int64_t is_active = 0;
  std::string created_at;
  std::string updated_at;
};

// One row of a subtree as a move or a delete reads it.
struct LocalCategoryPathRow {
  std::int64_t id = 0;
  std::string full_path;
};

struct SaveLocalCategoryRequest {
  std::optional<std::int64_t> parent_id;  // absent or null: a root
  std::string name;
};

struct UpdateLocalCategoryRequest {
  std::int64_t id = 0;
  std::optional<std::int64_t> parent_id;  // absent or null: the category becomes a root
  std::string name;
};

struct DeleteLocalCategoryRequest {
  std::int64_t id = 0;
};

void to_json(nlohmann::ordered_json& out, const LocalCategoryDto& category);
void from_json(const nlohmann::json& in, SaveLocalCategoryRequest& request);
void from_json(const nlohmann::json& in, UpdateLocalCategoryRequest& request);
void from_json(const nlohmann::json& in, DeleteLocalCategoryRequest& request);

// The active categories in path order (byte order of the text), at most 500.
std::vector<LocalCategoryDto> list_local_categories(const database::PoolHandle& db);

// At most 40 active categories whose key, path or name contains the query's key: the path whose
// key is the query first, then keys that begin with it, then the rest, each group in path order.
std::vector<LocalCategoryDto> search_local_categories(const database::PoolHandle& db,
                                                      std::string_view query);

// The writers answer the refreshed category list.

// Saves the name under an active parent (or as a root) by the key of its path. An existing row
// of that key takes the new parent, name and path and becomes active; no other row and no
// product changes.
std::vector<LocalCategoryDto> save_local_category(const ProfileScope& profile,
                                                  const SaveLocalCategoryRequest& request);

// Moves or renames an active category. The paths of its subtree and the category texts of the
// products linked to any of them follow, all in one transaction; the subtree keeps its parents.
std::vector<LocalCategoryDto> update_local_category(const ProfileScope& profile,
                                                    const UpdateLocalCategoryRequest& request);

// Deactivates an active category with its whole subtree and unlinks the products of every level;
// the products keep their category texts.
std::vector<LocalCategoryDto> delete_local_category(const ProfileScope& profile,
                                                    const DeleteLocalCategoryRequest& request);

}  // namespace kalvento::core::catalog
