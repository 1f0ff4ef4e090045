#pragma once

#include <memory>
#include <string>

#include "platform/event_sink.h"

namespace kalvento {
class Dispatcher;
}

namespace kalvento::platform {

struct WindowOptions {
  std::string title;
  int width = 0;
  int height = 0;
  int min_width = 0;
  int min_height = 0;
  // Load the page, round-trip health_check through the bridge, print the answer and quit.
  bool smoke = false;
};

// The desktop face: one GTK window with a WebKitGTK view on the embedded front-end, served under
// the application's own URI scheme, and the IPC bridge between the page and the dispatcher.
class WebviewWindow : public EventSink {
 public:
  explicit WebviewWindow(WindowOptions options);
  ~WebviewWindow() override;

  void attach(Dispatcher& dispatcher);

  // Shows the window and runs the GTK main loop until the window closes or quit() is called.
  // Answers the process exit status (in smoke mode, whether the round trip succeeded).
  int run();

  // Ends the main loop; callable from any thread.
  void quit();

  // Delivers an event to the page; callable from any thread. Events sent before the page is
  // ready wait for it.
  void emit(const std::string& name, const nlohmann::ordered_json& payload) override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace kalvento::platform
