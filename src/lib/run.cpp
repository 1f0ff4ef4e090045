#include "lib/run.h"

#include <fmt/format.h>

#include <CLI/CLI.hpp>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "core/profiles/running_theme.h"
#include "lib/app_config.h"
#include "lib/dispatcher.h"
#include "lib/heap_headroom.h"
#include "lib/restart.h"
#include "lib/setup.h"
#include "platform/browser_server.h"
#include "platform/random_token.h"
#include "platform/secret_service_keyring.h"
#include "platform/webview_window.h"

namespace kalvento {
namespace {

struct Flags {
  bool serve = false;
  int port = 0;
  std::string data_dir;
  bool smoke = false;
};

// A restarted program keeps the token of the run before it; a first start makes a new one.
std::string take_restart_token() {
  std::optional<std::string> handed_over = take_handed_over_token();
  return handed_over && handed_over->size() == 32 ? std::move(*handed_over)
                                                  : platform::random_token();
}

// The running profile's theme, read afresh each time a face serves the start page.
platform::ThemeSource running_theme(std::shared_ptr<core::AppState> state) {
  return [state = std::move(state)] {
    return core::profiles::running_theme_key(state->registry_db(),
                                             state->profile_scope().database_path);
  };
}

int serve_browser(const Flags& flags, std::shared_ptr<core::AppState> state,
                  const std::vector<std::string>& arguments) {
  platform::BrowserServer server(take_restart_token());
  server.set_theme_source(running_theme(state));
  platform::SecretServiceKeyring keyring;
  Dispatcher dispatcher(std::move(state), server, keyring,
                        [&] { restart_process(arguments, server.port(), server.token()); });
  server.attach(dispatcher.handler());
  server.bind(flags.port);
  std::cout << "Kalvento Desktop: " << server.url() << std::endl;
  server.serve();
  return 0;
}

[[noreturn]] void show_window(const AppConfig& config, const Flags& flags,
                              std::shared_ptr<core::AppState> state,
                              const std::vector<std::string>& arguments) {
  std::unique_ptr<platform::DesktopWindow> shell;
  try {
    shell = platform::open_desktop_window(
        {config.package_name, config.product_name, config.window_width, config.window_height,
         config.window_min_width, config.window_min_height, flags.smoke});
  } catch (const std::exception& error) {
    throw std::runtime_error(fmt::format("failed to run Kalvento Desktop: {}", error.what()));
  }
  platform::DesktopWindow& window = *shell;
  window.set_theme_source(running_theme(state));
  platform::SecretServiceKeyring keyring;
  Dispatcher dispatcher(std::move(state), window, keyring,
                        [&] { restart_process(arguments, std::nullopt); });
  window.attach(dispatcher.handler());
  const int status = window.run();
  // Closing the window ends the program at once. A command still running is cut off as by any
  // end of the process, and the next start recovers what it left; waiting for it would keep a
  // program with no window holding the profile, which a new start could not open.
  std::fflush(nullptr);
  std::_Exit(status);
}

}  // namespace

int run(int argc, char** argv) {
  keep_heap_headroom();
  const std::vector<std::string> arguments(argv, argv + argc);
  Flags flags;
  CLI::App app{"Kalvento Desktop", "kalvento-desktop"};
  app.add_flag("--serve", flags.serve, "Serve the application over HTTP on 127.0.0.1");
  app.add_option("--port", flags.port, "Port for --serve (0 = a free port)")
      ->check(CLI::Range(0, 65535));
  app.add_option("--data-dir", flags.data_dir, "Application data directory");
  app.add_flag("--smoke", flags.smoke, "Load the window, call health_check, print it and exit");
  CLI11_PARSE(app, argc, argv);

  const AppConfig config = build_app_config();
  try {
    auto state =
        setup_step(flags.data_dir.empty() ? std::nullopt
                                          : std::optional<std::filesystem::path>(flags.data_dir));
    if (flags.serve) return serve_browser(flags, std::move(state), arguments);
    show_window(config, flags, std::move(state), arguments);
  } catch (const std::exception& error) {
    std::cerr << error.what() << std::endl;
    return 1;
  }
}

}  // namespace kalvento
