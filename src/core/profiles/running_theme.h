#pragma once

#include <filesystem>
#include <string>

#include "core/database/connection.h"

namespace kalvento::core::profiles {

// The theme key of the profile whose database is the running one, so the page can paint that
// theme from its first frame. "default" when no profile row has that database, when its key is
// not one of the themes, or when the registry cannot be read: the first paint never fails.
std::string running_theme_key(const database::PoolHandle& registry,
                              const std::filesystem::path& running_database_path);

}  // namespace kalvento::core::profiles
