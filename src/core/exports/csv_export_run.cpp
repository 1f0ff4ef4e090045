/*
 * Carries one CSV export from a staging file to its final name. Construction opens a stream on the
 * staged file, rows pass through the writer, and finish(), called once and last, publishes the
 * result. Without it, destruction closes the stream and the staging file is removed.
 */
#include "core/exports/csv_export_run.h"

#include <fmt/format.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/user_error.h"

namespace kalvento::core::exports {

namespace {

std::FILE* open_writer(const StagedExportFile& staged, const CsvExportFiles& files) {
  const int fd = staged.writable_descriptor();
  std::FILE* out = fd < 0 ? nullptr : ::fdopen(fd, "w");
  if (out == nullptr) {
    // Saved first, because close() may overwrite errno.
    const int error = errno;
    if (fd >= 0) ::close(fd);
    throw UserError(fmt::format(fmt::runtime(files.creation_error), std::strerror(error)));
  }
  return out;
}

}  // namespace

CsvExportFile::CsvExportFile(const std::filesystem::path& folder, const CsvExportFiles& files)
    : final_error_(files.final_error),
      staged_(folder, files.file_prefix, "csv", files.creation_error),
      out_(open_writer(staged_, files)),
      writer_(out_) {}

CsvExportFile::~CsvExportFile() {
  if (out_ != nullptr) std::fclose(out_);
}

std::string CsvExportFile::finish() {
  std::FILE* out = out_;
  // Cleared before anything can throw, so the destructor never closes the stream twice.
  out_ = nullptr;
  // The data reaches the disk before the file gets its real name.
  if (std::fflush(out) != 0 || ::fsync(::fileno(out)) != 0) {
    const int error = errno;
    std::fclose(out);
    throw UserError(fmt::format(fmt::runtime(final_error_), std::strerror(error)));
  }
  if (std::fclose(out) != 0) {
    throw UserError(fmt::format(fmt::runtime(final_error_), std::strerror(errno)));
  }
  return path_to_string(staged_.publish(final_error_));
}

}  // namespace kalvento::core::exports
