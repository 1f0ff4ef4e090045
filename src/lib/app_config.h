#pragma once

#include <string>

namespace kalvento {

// The fixed application configuration; nothing of it is read from a file at run time.
struct AppConfig {
  std::string product_name;
  std::string version;
  std::string package_name;
  std::string identifier;
  std::string window_label;
  std::string start_page;
  int window_width = 0;
  int window_height = 0;
  int window_min_width = 0;
  int window_min_height = 0;
};

// Builds the configuration on its own thread with an 8 MiB stack and waits for it. A thread that
// cannot start ends the process; a configuration that cannot be built prints one line and ends
// the process with status 101.
AppConfig build_app_config();

}  // namespace kalvento
