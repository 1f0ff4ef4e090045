/*
 * Each tree node becomes one record before its children are visited, so the output vector is
 * shared by the whole recursion and grows in place. A node hands its id and path down, and a child
 * uses them only where its own JSON lacks a parent id or a full path. Problems are thrown from
 * inside the walk, so parse_categories returns no partial list.
 */
#include "core/marketplaces/catalog_reader.h"

#include <fmt/format.h>

#include "core/marketplaces/response_fields.h"
#include "platform/user_error.h"

namespace kalvento::core::marketplaces {
namespace {

constexpr int kMaxTreeDepth = 32;
const KeyList kIdKeys = {"id", "categoryId", "category_id"};
const KeyList kNameKeys = {"name", "categoryName", "category_name"};

// The first of the members that exists decides, even when it holds no list.
const nlohmann::json* first_member(const nlohmann::json& item, KeyList names) {
  if (!item.is_object()) return nullptr;
  for (const std::string_view name : names) {
    // A null "subCategories" therefore hides a filled "children": the node gets no descendants.
    const auto it = item.find(name);
    if (it != item.end()) return &*it;
  }
  return nullptr;
}

void flatten(const nlohmann::json& item, const std::optional<std::string>& parent_id,
             const std::optional<std::string>& parent_path,
             std::vector<MarketplaceCatalogCategory>& list, int level) {
  // Roots start at level 1, so level 32 is still read and a node at level 33 throws before its
  // fields are looked at.
  if (level > kMaxTreeDepth) throw UserError("Kategori ağacı 32 seviyeden derin olamaz.");
  MarketplaceCatalogCategory category;
  auto id = optional_string_field(item, kIdKeys);
  if (!id) throw_missing_field(kIdKeys);
  auto name = optional_string_field(item, kNameKeys);
  if (!name) throw_missing_field(kNameKeys);
  category.marketplace_category_id = std::move(*id);
  category.name = std::move(*name);
  category.parent_category_id = optional_string_field(item, {"parentId", "parent_id"});
  if (!category.parent_category_id) category.parent_category_id = parent_id;
  // A path given by the node replaces the built one and becomes the prefix for its children.
  // Otherwise parent path "A > B" and name "C" give "A > B > C".
  if (auto full_path = optional_string_field(item, {"fullPath", "full_path", "path"})) {
    category.full_path = std::move(*full_path);
  } else if (parent_path) {
    category.full_path = fmt::format("{} > {}", *parent_path, category.name);
  } else {
    category.full_path = category.name;
  }

  const nlohmann::json* children =
      first_member(item, {"subCategories", "sub_categories", "children"});
  const bool has_children = children != nullptr && children->is_array() && !children->empty();
  const nlohmann::json* leaf_flag = first_member(item, {"isLeaf", "is_leaf"});
  // A boolean flag wins over the structure, but only for this field: a node flagged as leaf that
  // has children is still descended into.
  category.is_leaf =
      leaf_flag != nullptr && leaf_flag->is_boolean() ? leaf_flag->get<bool>() : !has_children;

  // Copied before the move below empties category; a reference into list would not do, since the
  // recursion can reallocate it.
  const std::string own_id = category.marketplace_category_id;
  const std::string own_path = category.full_path;
  list.push_back(std::move(category));
  if (!has_children) return;
  for (const auto& child : *children) flatten(child, own_id, own_path, list, level + 1);
}

}  // namespace

std::vector<MarketplaceCatalogCategory> parse_categories(const nlohmann::json& answer,
                                                         std::string_view array_path) {
  std::vector<MarketplaceCatalogCategory> categories;
  for (const auto& item : array_at_path(answer, array_path)) {
    flatten_category_item(item, std::nullopt, std::nullopt, categories);
  }
  return categories;
}

void flatten_category_item(const nlohmann::json& item, const std::optional<std::string>& parent_id,
                           const std::optional<std::string>& parent_path,
                           std::vector<MarketplaceCatalogCategory>& list) {
  flatten(item, parent_id, parent_path, list, 1);
}

}  // namespace kalvento::core::marketplaces
