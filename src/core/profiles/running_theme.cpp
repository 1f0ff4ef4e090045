#include "core/profiles/running_theme.h"

#include <SQLiteCpp/Statement.h>

#include <algorithm>
#include <exception>

#include "core/profiles/profile_rules.h"

namespace kalvento::core::profiles {

std::string running_theme_key(const database::PoolHandle& registry,
                              const std::filesystem::path& running_database_path) {
  try {
    database::PooledConnection db = registry->acquire();
    SQLite::Statement query(
        *db, "SELECT theme_key FROM profiles WHERE database_path = ?1 ORDER BY id LIMIT 1");
    query.bind(1, running_database_path.string());
    if (!query.executeStep() || query.getColumn(0).isNull()) return "default";
    const std::string key = query.getColumn(0).getString();
    return std::find(kThemeKeys.begin(), kThemeKeys.end(), key) != kThemeKeys.end() ? key
                                                                                    : "default";
  } catch (const std::exception&) {
    return "default";
  }
}

}  // namespace kalvento::core::profiles
