#include "core/exports/export_files.h"

#include <fcntl.h>
#include <fmt/chrono.h>
#include <fmt/format.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unicode/utf8.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <system_error>

#include "platform/user_error.h"

namespace kalvento::core::exports {

namespace fs = std::filesystem;

namespace {

constexpr const char* kStagingSuffix = ".part";

// A staging file no run holds is stale once it has not changed for this long; the age keeps a
// file that another run has just created, and not yet locked, out of reach.
constexpr std::chrono::seconds kStaleAfter{60};

// The most suffixes tried for one name before the move gives up.
constexpr int kMaxNameSuffix = 1000;

bool is_staging_name(const std::string& name) {
  return name.size() > std::strlen(kStagingSuffix) + 1 && name.front() == '.' &&
         name.ends_with(kStagingSuffix);
}

// Removes the staging files that no run holds any more (their run was killed). A file that a run
// still holds is locked by it; the lock goes away with the run's process.
void remove_stale_staging_files(const fs::path& folder) {
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
    if (!is_staging_name(entry.path().filename().string())) continue;
    const int fd = ::open(entry.path().c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) continue;
    struct stat info {};
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
        now - std::chrono::seconds(info.st_mtim.tv_sec) >= kStaleAfter &&
        ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      ::unlink(entry.path().c_str());
    }
    ::close(fd);
  }
}

std::string timestamped_base_name(const std::string& prefix) {
  const auto now = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
  return fmt::format("{}-{:%Y%m%d%H%M%S}", prefix, now);
}

// Moves `from` to `to` unless `to` exists (then EEXIST). Falls back to a hard link where the file
// system cannot rename without replacing.
int move_without_replacing(const fs::path& from, const fs::path& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL) return errno;
  if (::link(from.c_str(), to.c_str()) != 0) return errno;
  ::unlink(from.c_str());
  return 0;
}

}  // namespace

fs::path export_folder(const fs::path& profile_db_path) {
  const fs::path base = profile_db_path.parent_path();
  if (base.empty()) throw UserError("Uygulama veri klasörü bulunamadı.");
  return base / "exports";
}

void create_export_folder(const fs::path& folder) {
  std::error_code error;
  fs::create_directories(folder, error);
  if (!error && !fs::is_directory(folder, error) && !error) {
    error = std::make_error_code(std::errc::not_a_directory);
  }
  if (error) throw UserError(fmt::format("Export klasörü oluşturulamadı: {}", error.message()));
}

StagedExportFile::StagedExportFile(const fs::path& folder, const std::string& prefix,
                                   const std::string& extension, const std::string& creation_error)
    : folder_(folder), base_name_(timestamped_base_name(prefix)), extension_(extension) {
  create_export_folder(folder_);
  remove_stale_staging_files(folder_);
  static std::atomic<unsigned long> counter{0};
  staging_path_ = folder_ / fmt::format(".{}.{}.{}-{}{}", base_name_, extension_, ::getpid(),
                                        counter.fetch_add(1), kStagingSuffix);
  // O_EXCL: the staging name is this run's alone; never write through a file someone put there.
  descriptor_ = ::open(staging_path_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (descriptor_ < 0 || ::flock(descriptor_, LOCK_EX) != 0) {
    const int error = errno;
    if (descriptor_ >= 0) {
      ::close(descriptor_);
      ::unlink(staging_path_.c_str());
      descriptor_ = -1;
    }
    throw UserError(fmt::format(fmt::runtime(creation_error), std::strerror(error)));
  }
}

StagedExportFile::~StagedExportFile() {
  if (!published_) ::unlink(staging_path_.c_str());
  ::close(descriptor_);
}

int StagedExportFile::writable_descriptor() const { return ::dup(descriptor_); }

fs::path StagedExportFile::publish(const std::string& write_error) {
  for (int suffix = 1; suffix <= kMaxNameSuffix; ++suffix) {
    const fs::path candidate =
        folder_ / (suffix == 1 ? fmt::format("{}.{}", base_name_, extension_)
                               : fmt::format("{}-{}.{}", base_name_, suffix, extension_));
    const int error = move_without_replacing(staging_path_, candidate);
    if (error == 0) {
      published_ = true;
      return candidate;
    }
    if (error != EEXIST) {
      throw UserError(fmt::format(fmt::runtime(write_error), std::strerror(error)));
    }
  }
  throw UserError(fmt::format(fmt::runtime(write_error), std::strerror(EEXIST)));
}

std::string path_to_string(const fs::path& path) {
  const std::string& text = path.native();
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  const auto length = static_cast<std::int32_t>(text.size());
  for (std::int32_t i = 0; i < length;) {
    UChar32 c;
    U8_NEXT(bytes, i, length, c);
    if (c < 0) throw UserError("Export dosya yolu UTF-8 formatına çevrilemedi.");
  }
  return text;
}

}  // namespace kalvento::core::exports
