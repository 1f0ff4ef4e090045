#pragma once

#include <filesystem>
#include <string_view>
#include <vector>

#include "core/profiles/registry.h"

namespace kalvento::core::profiles {

// Where the system places the database of the profile with `code`: its own folder under the
// profiles folder.
std::filesystem::path profile_database_path(const std::filesystem::path& profiles_dir,
                                            std::string_view code);

// Creates the folder of a profile's database with its missing parents; a failure answers
// "Profil klasörü oluşturulamadı: {}" with the system's reason, never with the path.
void create_profile_folder(const std::filesystem::path& folder);

// Removes what a deleted profile left on disk, when its database file exists. The folder goes
// only when it is exactly the profile's own folder under `profiles_dir`; a database kept anywhere
// else loses just its file and the file's WAL and shared-memory companions. Nothing is removed
// that is, or holds, one of the `kept` files (the registry and the other profiles' databases).
// Failures are ignored: the profile is already gone from the registry.
void remove_profile_files(const std::filesystem::path& profiles_dir, const ProfileDto& profile,
                          const std::vector<std::filesystem::path>& kept);

}  // namespace kalvento::core::profiles
