/*
 * Constructing this class throws std::runtime_error every time, so callers never hold an instance;
 * the other bodies are empty except run(), which answers 1.
 */
#include "platform/webview_window.h"

#include <stdexcept>

#include "lib/dispatcher.h"

namespace kalvento::platform {

struct WebviewWindow::Impl {};

WebviewWindow::WebviewWindow(WindowOptions) { throw std::runtime_error("window not built yet"); }
WebviewWindow::~WebviewWindow() = default;
void WebviewWindow::attach(Dispatcher&) {}
int WebviewWindow::run() { return 1; }
void WebviewWindow::quit() {}
void WebviewWindow::emit(const std::string&, const nlohmann::ordered_json&) {}

}  // namespace kalvento::platform
