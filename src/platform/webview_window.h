#pragma once

#include <memory>
#include <string>

#include "platform/command_handler.h"
#include "platform/event_sink.h"
#include "platform/start_page.h"

namespace kalvento::platform {

struct WindowOptions {
  // Names the window class and the folders where WebKit keeps the page's storage and caches.
  std::string program_name;
  std::string title;
  int width = 0;
  int height = 0;
  int min_width = 0;
  int min_height = 0;
  // Load the page, round-trip health_check through the bridge, print the answer and quit.
  bool smoke = false;
};

// The desktop face: one GTK window with a WebKitGTK view on the embedded front-end, served under
// the application's own URI scheme, and the IPC bridge between the page and the command handler.
class DesktopWindow : public EventSink {
 public:
  virtual void attach(CommandHandler handler) = 0;

  // Names the theme the start page wears from its first frame.
  virtual void set_theme_source(ThemeSource theme) = 0;

  // Shows the window and runs the GTK main loop until the window closes. Answers the process exit
  // status (in smoke mode, whether the round trip succeeded).
  virtual int run() = 0;
};

// Opens the window. Its code lives in a module beside the program (kalvento-window.so), loaded
// only here, so that browser mode never pays for loading GTK and WebKit. Throws when the module
// cannot be loaded or no display can be opened.
std::unique_ptr<DesktopWindow> open_desktop_window(const WindowOptions& options);

// The module's entry point.
using OpenWindowFunction = DesktopWindow* (*)(const WindowOptions& options);
inline constexpr const char* kWindowModuleName = "kalvento-window.so";
inline constexpr const char* kOpenWindowSymbol = "kalvento_open_window";

}  // namespace kalvento::platform
