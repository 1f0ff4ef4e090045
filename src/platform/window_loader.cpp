#include <dlfcn.h>

#include <filesystem>
#include <stdexcept>

#include "platform/webview_window.h"

namespace kalvento::platform {

std::unique_ptr<DesktopWindow> open_desktop_window(const WindowOptions& options) {
  const auto module =
      std::filesystem::read_symlink("/proc/self/exe").parent_path() / kWindowModuleName;
  // Kept loaded for the life of the process: the window's code runs until the program ends.
  void* handle = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) throw std::runtime_error(dlerror());
  auto open = reinterpret_cast<OpenWindowFunction>(dlsym(handle, kOpenWindowSymbol));
  if (open == nullptr) throw std::runtime_error(dlerror());
  return std::unique_ptr<DesktopWindow>(open(options));
}

}  // namespace kalvento::platform
