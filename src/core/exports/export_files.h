#pragma once

#include <filesystem>
#include <string>

namespace kalvento::core::exports {

// The `exports` folder beside the profile's database file; fails with "Uygulama veri klasörü
// bulunamadı." when the path has no folder.
std::filesystem::path export_folder(const std::filesystem::path& profile_db_path);

// Creates the folder with its missing parents ("Export klasörü oluşturulamadı: {}").
void create_export_folder(const std::filesystem::path& folder);

// "<prefix>-<UTC time as %Y%m%d%H%M%S>.<extension>": fixed parts and digits only, so the name
// can never leave the folder it is joined to.
std::string timestamped_file_name(const std::string& prefix, const std::string& extension);

// A name in the same folder, unique to this process and call, for the file being written; the
// finished file is renamed over `final_path`, so the export folder never shows a half-written
// export under its real name.
std::filesystem::path staging_path(const std::filesystem::path& final_path);

// Moves the finished staging file into place, replacing an earlier file of the same name.
void publish_file(const std::filesystem::path& staging, const std::filesystem::path& final_path,
                  const std::string& write_error);

// The path as the answer carries it ("Export dosya yolu UTF-8 formatına çevrilemedi." when the
// path is not valid UTF-8).
std::string path_to_string(const std::filesystem::path& path);

}  // namespace kalvento::core::exports
