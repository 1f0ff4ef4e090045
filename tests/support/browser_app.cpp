/*
 * Runs the real browser server and dispatcher inside a test process, with requests going over HTTP
 * on 127.0.0.1. The constructor returns with the server running on its own thread, and the
 * destructor takes it down again.
 */
#include "support/browser_app.h"

#include <stdexcept>

#include "lib/setup.h"
#include "platform/embedded_assets.h"
#include "platform/random_token.h"

namespace kalvento::testing {

std::string script_bundle_path() {
  for (const auto path : platform::asset_paths()) {
    if (path.starts_with("/assets/") && path.ends_with(".js")) return std::string(path);
  }
  return {};
}

BrowserApp::BrowserApp(platform::ServerLimits limits, platform::CallMemoryBudget& call_memory)
    : server_(platform::random_token(), limits, call_memory) {
  // The dispatcher needs the server to be built, and the server needs its handler before it
  // serves, hence attach as a separate step.
  dispatcher_ = std::make_unique<Dispatcher>(
      setup_step(dir_.path() / "data"), server_, keyring_,
      [] { throw std::logic_error("restart_app is not available in tests"); });
  server_.attach(dispatcher_->handler());
  // Port 0 lets the system pick a free port.
  server_.bind(0);
  serving_ = std::thread([this] { server_.serve(); });
  client().Get("/");  // returns once the server accepts connections
}

BrowserApp::~BrowserApp() {
  // Joining before shut_down ensures that serve() has returned before the dispatcher is shut down.
  server_.stop();
  serving_.join();
  dispatcher_->shut_down();
}

httplib::Client BrowserApp::client() const {
  httplib::Client client("127.0.0.1", port());
  client.set_read_timeout(30, 0);
  return client;
}

nlohmann::json BrowserApp::invoke(const std::string& command, const nlohmann::json& args) {
  auto response = client().Post("/ipc/" + command, {{"X-Kalvento-Token", token()}}, args.dump(),
                                "application/json");
  if (!response) throw std::runtime_error("no answer from the browser server");
  if (response->status != 200) {
    throw std::runtime_error("HTTP " + std::to_string(response->status));
  }
  return nlohmann::json::parse(response->body);
}

}  // namespace kalvento::testing
