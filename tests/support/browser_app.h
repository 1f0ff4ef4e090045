#pragma once

#include <httplib.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

#include "lib/dispatcher.h"
#include "platform/browser_server.h"
#include "support/memory_keyring.h"
#include "support/temp_dir.h"

namespace kalvento::testing {

// The path of the page's script bundle among the embedded files.
std::string script_bundle_path();

// The program's browser face in-process: set-up on a fresh data directory, a dispatcher and the
// HTTP server on a free loopback port, served from a background thread.
class BrowserApp {
 public:
  explicit BrowserApp(platform::ServerLimits limits = {}, platform::CallMemoryBudget& call_memory =
                                                              platform::CallMemoryBudget::shared());
  ~BrowserApp();

  int port() const { return server_.port(); }
  const std::string& token() const { return server_.token(); }
  platform::BrowserServer& server() { return server_; }
  Dispatcher& dispatcher() { return *dispatcher_; }
  const std::filesystem::path& data_dir() const { return dir_.path(); }

  // A client for 127.0.0.1:<port> (Host header "127.0.0.1:<port>").
  httplib::Client client() const;

  // POST /ipc/<command> with the token; answers the decoded body ({"ok": …} or {"error": …}).
  nlohmann::json invoke(const std::string& command,
                        const nlohmann::json& args = nlohmann::json::object());

 private:
  TempDir dir_;
  MemoryKeyring keyring_;
  platform::BrowserServer server_;
  std::unique_ptr<Dispatcher> dispatcher_;
  std::thread serving_;
};

}  // namespace kalvento::testing
