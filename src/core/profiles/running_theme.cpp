/*
 * Finds the running profile's theme by walking the registry in id order and comparing each row's
 * resolved database path with the running one; the first match decides.
 */
#include "core/profiles/running_theme.h"

#include <SQLiteCpp/Statement.h>

#include <algorithm>
#include <exception>

#include "core/profiles/profile_rules.h"
#include "core/profiles/registry.h"

namespace kalvento::core::profiles {

std::string running_theme_key(const database::PoolHandle& registry,
                              const std::filesystem::path& running_database_path) {
  try {
    database::PooledConnection db = registry->acquire();
    // Compared where each database lies in the data folder in use, as the running one was found.
    SQLite::Statement query(*db, std::string(kSelectProfiles) + " ORDER BY id");
    while (query.executeStep()) {
      const ProfileDto profile = profile_from_row(query, registry);
      // Paths are compared by their elements without asking the file system, so "a/./b" and "a/b"
      // differ. The caller must pass the path in the form profile_from_row produces.
      if (std::filesystem::path(profile.database_path) != running_database_path) continue;
      const std::string& key = profile.theme_key;
      // The match is exact: a stored "Emerald" gives "default", since nothing is trimmed or
      // lower-cased here.
      return std::find(kThemeKeys.begin(), kThemeKeys.end(), key) != kThemeKeys.end() ? key
                                                                                      : "default";
    }
    return "default";
  } catch (const std::exception&) {
    return "default";
  }
}

}  // namespace kalvento::core::profiles
