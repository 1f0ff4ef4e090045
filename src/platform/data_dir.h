#pragma once

#include <filesystem>

namespace kalvento::platform {

// The reverse-domain identifier of the application; it names the data directory.
inline constexpr const char* kBundleIdentifier = "com.kalvento.desktop";

// $XDG_DATA_HOME (default ~/.local/share) joined with the bundle identifier.
std::filesystem::path default_data_dir();

}  // namespace kalvento::platform
