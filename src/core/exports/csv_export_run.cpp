#include "core/exports/csv_export_run.h"

#include <fmt/format.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "core/exports/export_files.h"
#include "platform/user_error.h"

namespace kalvento::core::exports {

namespace {

std::FILE* create_staging_file(const std::filesystem::path& folder, const CsvExportFiles& files,
                               const std::filesystem::path& staging) {
  create_export_folder(folder);
  // "x": the staging name is this run's alone; never write through a file someone put there.
  std::FILE* out = std::fopen(staging.c_str(), "wx");
  if (out == nullptr) {
    throw UserError(fmt::format(fmt::runtime(files.creation_error), std::strerror(errno)));
  }
  return out;
}

}  // namespace

CsvExportFile::CsvExportFile(const std::filesystem::path& folder, const CsvExportFiles& files)
    : final_error_(files.final_error),
      final_path_(folder / timestamped_file_name(files.file_prefix, "csv")),
      staging_path_(staging_path(final_path_)),
      out_(create_staging_file(folder, files, staging_path_)),
      writer_(out_) {}

CsvExportFile::~CsvExportFile() {
  if (out_ == nullptr) return;
  std::fclose(out_);
  std::error_code ignored;
  std::filesystem::remove(staging_path_, ignored);
}

std::string CsvExportFile::finish() {
  const auto fail = [&](int error) {
    std::error_code ignored;
    std::filesystem::remove(staging_path_, ignored);
    throw UserError(fmt::format(fmt::runtime(final_error_), std::strerror(error)));
  };
  std::FILE* out = out_;
  out_ = nullptr;
  if (std::fflush(out) != 0 || ::fsync(::fileno(out)) != 0) {
    const int error = errno;
    std::fclose(out);
    fail(error);
  }
  if (std::fclose(out) != 0) fail(errno);
  publish_file(staging_path_, final_path_, final_error_);
  return path_to_string(final_path_);
}

}  // namespace kalvento::core::exports
