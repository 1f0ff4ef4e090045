#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace kalvento::core::profiles {

inline constexpr const char* kPrivateScope = "private";
inline constexpr const char* kMainCatalogScope = "main_catalog";

// The themes a profile can wear; the front-end draws each of them.
inline constexpr std::array<std::string_view, 10> kThemeKeys = {
    "default", "emerald", "indigo", "rose",     "amber",
    "slate",   "cyan",    "forest", "graphite", "violet"};

inline constexpr int kMaxProfileNameLength = 100;

// The name trimmed at both ends; throws UserError when nothing is left, when it holds a control
// character or when it is longer than kMaxProfileNameLength characters.
std::string required_profile_name(std::string_view name);

// "private" (also for an absent or blank scope) or "main_catalog", compared exactly after
// trimming; anything else throws UserError.
std::string normalize_catalog_scope(const std::optional<std::string>& scope);

// One of the theme keys, after trimming and ASCII lower-casing; anything else throws UserError.
std::string normalize_profile_theme_key(std::string_view theme_key);

}  // namespace kalvento::core::profiles
