#pragma once

#include <filesystem>
#include <string>

namespace kalvento::core::exports {

// The `exports` folder beside the profile's database file; fails with "Uygulama veri klasörü
// bulunamadı." when the path has no folder.
std::filesystem::path export_folder(const std::filesystem::path& profile_db_path);

// Creates the folder with its missing parents ("Export klasörü oluşturulamadı: {}").
void create_export_folder(const std::filesystem::path& folder);

// The file of one export run. It is written under a hidden staging name in the export folder,
// locked for as long as the run holds it, and moved to its real name only once complete, so the
// folder never shows a half-written export under a real name. A run that fails removes its
// staging file; one that was killed leaves it, and the next export removes it.
class StagedExportFile {
 public:
  // Creates the folder, removes stale staging files, then creates and locks this run's staging
  // file; a failure to create it throws `creation_error` with the system's text. The real name
  // is "<prefix>-<UTC time as %Y%m%d%H%M%S>.<extension>", fixed parts and digits only, so it can
  // never leave the folder.
  StagedExportFile(const std::filesystem::path& folder, const std::string& prefix,
                   const std::string& extension, const std::string& creation_error);
  StagedExportFile(const StagedExportFile&) = delete;
  StagedExportFile& operator=(const StagedExportFile&) = delete;
  ~StagedExportFile();

  const std::filesystem::path& staging_path() const { return staging_path_; }

  // A new descriptor of the staging file for writing; the caller closes it. The run's lock is
  // held by the file's own descriptor, so closing this one does not release it.
  int writable_descriptor() const;

  // Moves the complete file to its real name, never over another file: an export that finished
  // in the same second keeps its file, and this one takes the name with "-2" (then "-3", ...)
  // before the extension. Answers the final path; a failure throws `write_error` with the
  // system's text.
  std::filesystem::path publish(const std::string& write_error);

 private:
  std::filesystem::path folder_;
  std::string base_name_;  // the real name without its extension
  std::string extension_;
  std::filesystem::path staging_path_;
  int descriptor_ = -1;
  bool published_ = false;
};

// The path as the answer carries it ("Export dosya yolu UTF-8 formatına çevrilemedi." when the
// path is not valid UTF-8).
std::string path_to_string(const std::filesystem::path& path);

}  // namespace kalvento::core::exports
