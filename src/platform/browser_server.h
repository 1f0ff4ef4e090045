#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/call_memory.h"
#include "platform/command_handler.h"
#include "platform/event_sink.h"
#include "platform/loopback_http_server.h"
#include "platform/start_page.h"

namespace kalvento::platform {

// Browser mode: the embedded assets and the command handler over HTTP on 127.0.0.1 only.
// Commands are POST /ipc/<name> with the X-Kalvento-Token header; events are a Server-Sent Events
// stream at GET /events?token=<token>. Every request is judged on its head before a byte of its
// body is read: requests naming another host are refused, so a page of another site cannot reach
// the program through DNS rebinding; only an authorised command may carry a body, of at most
// ServerLimits::max_body_bytes. The page itself is never cached, never framed and sends no
// referrer, since its address carries the token. Answers go out uncompressed, as the loopback
// gains nothing from compression; the embedded files go out in their stored Brotli form to a
// client that takes it.
class BrowserServer : public EventSink {
 public:
  // `call_memory` bounds what the calls being read and decoded at once hold together.
  explicit BrowserServer(std::string token, ServerLimits limits = {},
                         CallMemoryBudget& call_memory = CallMemoryBudget::shared());
  ~BrowserServer() override;

  void attach(CommandHandler handler) { handler_ = std::move(handler); }
  void set_theme_source(ThemeSource theme) { theme_ = std::move(theme); }

  // Binds 127.0.0.1:port (0 = a free port) and answers the bound port; throws on failure.
  int bind(int port);

  // Serves until stop(); returns when the server has stopped.
  void serve();
  void stop();

  const std::string& token() const { return token_; }
  int port() const { return port_; }
  std::string url() const;

  void emit(const std::string& name, const nlohmann::ordered_json& payload) override;

 private:
  struct Subscriber {
    std::mutex mutex;
    std::condition_variable ready;
    std::deque<std::string> messages;
  };

  void install_routes();
  bool host_allowed(const std::string& host) const;
  // Where the request goes, judged on its head alone.
  HeadVerdict judge(const RequestHead& head) const;
  std::shared_ptr<Subscriber> subscribe();
  void unsubscribe(const std::shared_ptr<Subscriber>& subscriber);

  std::unique_ptr<LoopbackHttpServer> server_;
  CommandHandler handler_;
  ThemeSource theme_;
  std::string token_;
  ServerLimits limits_;
  CallMemoryBudget& call_memory_;
  int port_ = 0;
  std::atomic<bool> stopping_{false};

  std::mutex subscribers_mutex_;
  std::vector<std::shared_ptr<Subscriber>> subscribers_;
  // Events sent while no page listens wait here for the first subscriber.
  std::deque<std::string> backlog_;
};

}  // namespace kalvento::platform
