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

// The profiles folder of the data folder that holds the registry file `app_db`.
std::filesystem::path profiles_dir_beside(const std::filesystem::path& app_db);

// Where the database of a registry row lies in the data folder in use, whose profiles folder is
// `profiles_dir`. The registry keeps the full path it was given; a path in the system's own
// layout (a "profiles" folder, the row's own code, "dorvale.sqlite") names that profile's folder
// in whichever data folder holds the registry, so a data folder that was moved or copied works
// on its own files and never on those of the folder it came from. Any other path is taken as
// stored.
std::filesystem::path profile_database_location(const std::filesystem::path& profiles_dir,
                                                std::string_view code,
                                                const std::filesystem::path& stored);

// Refuses a profile whose database file is missing, with a text that names the profile and the
// path: opening it would make a new, empty catalog there while the seller's data is elsewhere.
void require_profile_database(const ProfileDto& profile);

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
