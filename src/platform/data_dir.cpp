#include "platform/data_dir.h"

#include <cstdlib>

#include "platform/user_error.h"

namespace kalvento::platform {
namespace {

// The base directory an XDG variable names when it holds an absolute path, else the fallback
// under the home directory.
std::filesystem::path xdg_base(const char* variable, const std::filesystem::path& under_home) {
  const char* xdg = std::getenv(variable);
  if (xdg != nullptr && *xdg != '\0' && std::filesystem::path(xdg).is_absolute()) return xdg;
  const char* home = std::getenv("HOME");
  if (home == nullptr || *home == '\0') {
    throw UserError("Uygulama veri klasörü bulunamadı: HOME tanımlı değil.");
  }
  return std::filesystem::path(home) / under_home;
}

}  // namespace

std::filesystem::path default_data_dir() {
  return xdg_base("XDG_DATA_HOME", ".local/share") / kBundleIdentifier;
}

std::filesystem::path default_cache_dir() {
  return xdg_base("XDG_CACHE_HOME", ".cache") / kBundleIdentifier;
}

}  // namespace kalvento::platform
