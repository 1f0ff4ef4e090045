#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kalvento::core::catalog {

// A category's path is its parent's path, " > " and its own name, or its name alone for a root.
// Paths are compared character for character, letter case included.

inline constexpr std::string_view kCategoryPathSeparator = " > ";

std::string category_path(const std::optional<std::string>& parent_path, std::string_view name);

// What every path below `path` begins with.
std::string subtree_prefix(std::string_view path);

// True when `path` is `ancestor` itself or lies below it. A path that only begins with the same
// letters ("Giyim Aksesuar" under "Giyim") does not.
bool within_subtree(std::string_view path, std::string_view ancestor);

// The path of a row below `old_root` once that root has moved to `new_root`; the row must lie
// below `old_root`.
std::string rebased_path(std::string_view path, std::string_view old_root,
                         std::string_view new_root);

}  // namespace kalvento::core::catalog
