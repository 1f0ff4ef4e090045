#pragma once

#include <filesystem>

namespace kalvento::platform {

// The reverse-domain identifier of the application; it names the data directory.
inline constexpr const char* kBundleIdentifier = "com.kalvento.desktop";

// $XDG_DATA_HOME (default ~/.local/share) joined with the bundle identifier.
std::filesystem::path default_data_dir();

// $XDG_CACHE_HOME (default ~/.cache) joined with the bundle identifier: files that may be lost.
std::filesystem::path default_cache_dir();

}  // namespace kalvento::platform
