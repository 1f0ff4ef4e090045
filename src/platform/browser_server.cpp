#include "platform/browser_server.h"

#include <fmt/format.h>
#include <httplib.h>
#include <openssl/crypto.h>

#include <future>

#include "platform/user_error.h"

namespace kalvento::platform {
namespace {

constexpr std::size_t kBacklogLimit = 256;
constexpr std::size_t kServerThreads = 64;

bool same_secret(const std::string& given, const std::string& expected) {
  return given.size() == expected.size() &&
         CRYPTO_memcmp(given.data(), expected.data(), given.size()) == 0;
}

std::string dump(const nlohmann::ordered_json& value) {
  return value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::string format_event(const std::string& name, const nlohmann::ordered_json& payload) {
  return fmt::format("event: {}\ndata: {}\n\n", name, dump(payload));
}

}  // namespace

BrowserServer::BrowserServer(std::string token)
    : server_(std::make_unique<httplib::Server>()), token_(std::move(token)) {
  server_->new_task_queue = [] { return new httplib::ThreadPool(kServerThreads); };
  server_->set_tcp_nodelay(true);
  install_routes();
}

BrowserServer::~BrowserServer() { stop(); }

int BrowserServer::bind(int port) {
  if (port < 0 || port > 65535) throw UserError(fmt::format("Geçersiz port: {}", port));
  const int bound = port == 0 ? server_->bind_to_any_port("127.0.0.1")
                              : (server_->bind_to_port("127.0.0.1", port) ? port : -1);
  if (bound <= 0) throw UserError(fmt::format("127.0.0.1:{} adresi dinlenemedi.", port));
  port_ = bound;
  return bound;
}

void BrowserServer::serve() { server_->listen_after_bind(); }

void BrowserServer::stop() {
  stopping_ = true;
  {
    std::lock_guard lock(subscribers_mutex_);
    for (const auto& subscriber : subscribers_) subscriber->ready.notify_all();
  }
  if (server_->is_running()) server_->stop();
}

std::string BrowserServer::url() const {
  return fmt::format("http://127.0.0.1:{}/?token={}", port_, token_);
}

bool BrowserServer::host_allowed(const std::string& host) const {
  return host == fmt::format("127.0.0.1:{}", port_) || host == fmt::format("localhost:{}", port_);
}

void BrowserServer::install_routes() {
  server_->set_pre_routing_handler(
      [this](const httplib::Request& request, httplib::Response& response) {
        if (host_allowed(request.get_header_value("Host")))
          return httplib::Server::HandlerResponse::Unhandled;
        response.status = 403;
        response.set_content("forbidden host", "text/plain");
        return httplib::Server::HandlerResponse::Handled;
      });

  server_->Post(R"(/ipc/(.*))", [this](const httplib::Request& request,
                                       httplib::Response& response) {
    if (!same_secret(request.get_header_value("X-Kalvento-Token"), token_)) {
      response.status = 401;
      response.set_content("unauthorized", "text/plain");
      return;
    }
    nlohmann::json args = nlohmann::json::object();
    if (!request.body.empty()) {
      try {
        args = nlohmann::json::parse(request.body);
      } catch (const nlohmann::json::exception& error) {
        response.set_content(dump({{"error", error.what()}}), "application/json");
        return;
      }
    }
    std::promise<CommandReply> answer;
    auto answered = answer.get_future();
    handler_(request.matches[1].str(), std::move(args),
             [&answer](CommandReply reply) { answer.set_value(std::move(reply)); });
    const CommandReply reply = answered.get();
    const nlohmann::ordered_json body = reply.ok ? nlohmann::ordered_json{{"ok", reply.value}}
                                                 : nlohmann::ordered_json{{"error", reply.error}};
    response.set_content(dump(body), "application/json");
  });

  server_->Get("/events", [this](const httplib::Request& request, httplib::Response& response) {
    if (!same_secret(request.get_param_value("token"), token_)) {
      response.status = 401;
      response.set_content("unauthorized", "text/plain");
      return;
    }
    auto subscriber = subscribe();
    response.set_header("Cache-Control", "no-cache");
    response.set_chunked_content_provider(
        "text/event-stream",
        [this, subscriber, greeted = false](std::size_t, httplib::DataSink& sink) mutable {
          if (!greeted) {
            greeted = true;
            static const std::string kGreeting = ": connected\n\n";
            return sink.write(kGreeting.data(), kGreeting.size());
          }
          std::unique_lock lock(subscriber->mutex);
          subscriber->ready.wait_for(lock, std::chrono::milliseconds(500),
                                     [&] { return stopping_ || !subscriber->messages.empty(); });
          if (stopping_) return false;
          while (!subscriber->messages.empty()) {
            const std::string message = std::move(subscriber->messages.front());
            subscriber->messages.pop_front();
            lock.unlock();
            if (!sink.write(message.data(), message.size())) return false;
            lock.lock();
          }
          return sink.is_writable();
        },
        [this, subscriber](bool) { unsubscribe(subscriber); });
  });

  server_->Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
    const auto asset = load_page_asset(request.path, theme_);
    if (!asset) {
      response.status = 404;
      response.set_content("not found", "text/plain");
      return;
    }
    response.set_content(asset->bytes, asset->mime_type);
  });
}

std::shared_ptr<BrowserServer::Subscriber> BrowserServer::subscribe() {
  auto subscriber = std::make_shared<Subscriber>();
  std::lock_guard lock(subscribers_mutex_);
  subscriber->messages = std::move(backlog_);
  backlog_.clear();
  subscribers_.push_back(subscriber);
  return subscriber;
}

void BrowserServer::unsubscribe(const std::shared_ptr<Subscriber>& subscriber) {
  std::lock_guard lock(subscribers_mutex_);
  std::erase(subscribers_, subscriber);
}

void BrowserServer::emit(const std::string& name, const nlohmann::ordered_json& payload) {
  const std::string message = format_event(name, payload);
  std::lock_guard lock(subscribers_mutex_);
  if (subscribers_.empty()) {
    backlog_.push_back(message);
    if (backlog_.size() > kBacklogLimit) backlog_.pop_front();
    return;
  }
  for (const auto& subscriber : subscribers_) {
    {
      std::lock_guard queue_lock(subscriber->mutex);
      subscriber->messages.push_back(message);
    }
    subscriber->ready.notify_all();
  }
}

}  // namespace kalvento::platform
