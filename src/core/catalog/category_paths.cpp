/*
 * Builds and compares category paths as plain strings, joining and splitting them at the shared
 * separator.
 */
#include "core/catalog/category_paths.h"

namespace kalvento::core::catalog {

std::string category_path(const std::optional<std::string>& parent_path, std::string_view name) {
  if (!parent_path) return std::string(name);
  std::string path = *parent_path;
  path += kCategoryPathSeparator;
  path += name;
  return path;
}

std::string subtree_prefix(std::string_view path) {
  std::string prefix(path);
  prefix += kCategoryPathSeparator;
  return prefix;
}

bool within_subtree(std::string_view path, std::string_view ancestor) {
  // The separator in the prefix is what keeps siblings with a common beginning apart.
  return path == ancestor || path.starts_with(subtree_prefix(ancestor));
}

std::string rebased_path(std::string_view path, std::string_view old_root,
                         std::string_view new_root) {
  std::string rebased(new_root);
  // Keeps the tail with its separator: "Giyim > Üst" moved from "Giyim" to "Moda" appends " >
  // Üst", giving "Moda > Üst".
  rebased += path.substr(old_root.size());
  return rebased;
}

}  // namespace kalvento::core::catalog
