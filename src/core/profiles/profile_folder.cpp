#include "core/profiles/profile_folder.h"

#include <fmt/format.h>

#include <algorithm>
#include <system_error>

#include "core/profiles/profile_claim.h"
#include "platform/user_error.h"

namespace kalvento::core::profiles {
namespace {

namespace fs = std::filesystem;

constexpr const char* kProfileDatabaseFile = "dorvale.sqlite";
constexpr const char* kProfilesFolder = "profiles";

// A code the system could have made: a single folder name that cannot climb out.
bool is_profile_code(std::string_view code) {
  return !code.empty() && std::all_of(code.begin(), code.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
  });
}

// `path` with every existing part resolved (symbolic links, "." and ".."); empty when the
// file system cannot tell.
fs::path resolved(const fs::path& path) {
  std::error_code error;
  fs::path result = fs::weakly_canonical(path, error);
  return error ? fs::path() : result;
}

bool is_within(const fs::path& path, const fs::path& folder) {
  return std::mismatch(folder.begin(), folder.end(), path.begin(), path.end()).first ==
         folder.end();
}

}  // namespace

fs::path profile_database_path(const fs::path& profiles_dir, std::string_view code) {
  return profiles_dir / code / kProfileDatabaseFile;
}

fs::path profiles_dir_beside(const fs::path& app_db) {
  return app_db.parent_path() / kProfilesFolder;
}

fs::path profile_database_location(const fs::path& profiles_dir, std::string_view code,
                                   const fs::path& stored) {
  const fs::path folder = stored.parent_path();
  const bool in_layout = is_profile_code(code) && stored.filename() == kProfileDatabaseFile &&
                         folder.filename() == code &&
                         folder.parent_path().filename() == kProfilesFolder;
  return in_layout ? profile_database_path(profiles_dir, code) : stored;
}

void require_profile_database(const ProfileDto& profile) {
  std::error_code error;
  // A file the system cannot look at is left to the database's own error.
  if (fs::exists(profile.database_path, error) || error) return;
  throw UserError(fmt::format("“{}” profilinin veritabanı bulunamadı: {}", profile.name,
                              profile.database_path));
}

void create_profile_folder(const fs::path& folder) {
  std::error_code error;
  fs::create_directories(folder, error);
  if (error) throw UserError(fmt::format("Profil klasörü oluşturulamadı: {}", error.message()));
}

void remove_profile_files(const fs::path& profiles_dir, const ProfileDto& profile,
                          const std::vector<fs::path>& kept) {
  std::error_code error;
  const fs::path stored(profile.database_path);
  const fs::path database = resolved(stored);
  if (database.empty() || !fs::is_regular_file(database, error)) return;

  std::vector<fs::path> kept_files;
  for (const fs::path& path : kept) {
    if (fs::path file = resolved(path); !file.empty()) kept_files.push_back(std::move(file));
  }
  if (std::find(kept_files.begin(), kept_files.end(), database) != kept_files.end()) return;

  // The folder is compared after resolving, so neither a stored path with ".." nor a link that
  // leads elsewhere can stand in for the profile's own folder.
  const fs::path profiles_root = resolved(profiles_dir);
  const fs::path own_folder = profiles_root / profile.code;
  const bool is_own_folder =
      is_profile_code(profile.code) && !profiles_root.empty() &&
      database.parent_path() == own_folder &&
      fs::is_directory(fs::symlink_status(own_folder, error)) &&
      std::none_of(kept_files.begin(), kept_files.end(),
                   [&](const fs::path& file) { return is_within(file, own_folder); });
  if (is_own_folder) {
    fs::remove_all(own_folder, error);
    return;
  }
  // The stored path itself: a link is removed, never the file it leads to.
  for (const char* suffix : {"", "-wal", "-shm"}) {
    fs::path file = stored;
    file += suffix;
    fs::remove(file, error);
  }
  fs::remove(claim_file(stored), error);
}

}  // namespace kalvento::core::profiles
