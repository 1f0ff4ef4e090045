#include "lib/setup.h"

#include <fmt/format.h>

#include "core/shared/user_error.h"
#include "platform/data_dir.h"

namespace kalvento {

std::shared_ptr<core::AppState> setup_step(const std::optional<std::filesystem::path>& data_dir) {
  const std::filesystem::path dir =
      std::filesystem::absolute(data_dir ? *data_dir : platform::default_data_dir());
  std::error_code error;
  std::filesystem::create_directories(dir, error);
  if (error) {
    throw UserError(
        fmt::format("Uygulama veri klasörü oluşturulamadı: {}: {}", dir.string(), error.message()));
  }
  return std::make_shared<core::AppState>(dir);
}

}  // namespace kalvento
