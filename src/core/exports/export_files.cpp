#include "core/exports/export_files.h"

#include <fmt/chrono.h>
#include <fmt/format.h>
#include <unicode/utf8.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <system_error>

#include "platform/user_error.h"

namespace kalvento::core::exports {

namespace fs = std::filesystem;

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

std::string timestamped_file_name(const std::string& prefix, const std::string& extension) {
  const auto now = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
  return fmt::format("{}-{:%Y%m%d%H%M%S}.{}", prefix, now, extension);
}

fs::path staging_path(const fs::path& final_path) {
  static std::atomic<unsigned long> counter{0};
  return final_path.parent_path() / fmt::format(".{}.{}-{}.part", final_path.filename().string(),
                                                ::getpid(), counter.fetch_add(1));
}

void publish_file(const fs::path& staging, const fs::path& final_path,
                  const std::string& write_error) {
  std::error_code error;
  fs::rename(staging, final_path, error);
  if (error) {
    fs::remove(staging, error);
    throw UserError(fmt::format(fmt::runtime(write_error), error.message()));
  }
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
