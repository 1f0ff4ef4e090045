#include "platform/data_dir.h"

#include <cstdlib>

#include "platform/user_error.h"

namespace kalvento::platform {

std::filesystem::path default_data_dir() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg != nullptr && *xdg != '\0' && std::filesystem::path(xdg).is_absolute()) {
    return std::filesystem::path(xdg) / kBundleIdentifier;
  }
  const char* home = std::getenv("HOME");
  if (home == nullptr || *home == '\0') {
    throw UserError("Uygulama veri klasörü bulunamadı: HOME tanımlı değil.");
  }
  return std::filesystem::path(home) / ".local" / "share" / kBundleIdentifier;
}

}  // namespace kalvento::platform
