#include "platform/browser_server.h"

#include <fmt/format.h>
#include <httplib.h>
#include <openssl/crypto.h>

#include <charconv>
#include <cstdint>
#include <future>

#include "platform/call_json.h"
#include "platform/loopback_http_server.h"
#include "platform/user_error.h"

namespace kalvento::platform {
namespace {

constexpr std::size_t kBacklogLimit = 256;

bool same_secret(const std::string& given, const std::string& expected) {
  return given.size() == expected.size() &&
         CRYPTO_memcmp(given.data(), expected.data(), given.size()) == 0;
}

std::string dump(const nlohmann::ordered_json& value) {
  return value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

void refuse(httplib::Response& response, int status, const char* text) {
  response.status = status;
  response.set_content(text, "text/plain");
}

// The body length the head declares, 0 when it declares none.
std::uint64_t declared_length(const httplib::Request& request) {
  const std::string text = request.get_header_value("Content-Length");
  std::uint64_t length = 0;
  const auto parsed = std::from_chars(text.data(), text.data() + text.size(), length);
  if (parsed.ec == std::errc::result_out_of_range) return UINT64_MAX;
  return length;
}

std::string format_event(const std::string& name, const nlohmann::ordered_json& payload) {
  return fmt::format("event: {}\ndata: {}\n\n", name, dump(payload));
}

}  // namespace

BrowserServer::BrowserServer(std::string token, std::size_t max_body_bytes)
    : server_(std::make_unique<LoopbackHttpServer>()),
      token_(std::move(token)),
      max_body_bytes_(max_body_bytes) {
  server_->set_tcp_nodelay(true);
  server_->set_payload_max_length(max_body_bytes_);
  install_routes();
}

BrowserServer::~BrowserServer() { stop(); }

int BrowserServer::bind(int port) {
  if (port < 0 || port > 65535) throw UserError(fmt::format("Geçersiz port: {}", port));
  const int bound = server_->bind_loopback(port);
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
  server_->shut_down();
}

std::string BrowserServer::url() const {
  return fmt::format("http://127.0.0.1:{}/?token={}", port_, token_);
}

bool BrowserServer::host_allowed(const std::string& host) const {
  return host == fmt::format("127.0.0.1:{}", port_) || host == fmt::format("localhost:{}", port_);
}

bool BrowserServer::head_allowed(const std::string& host, const std::string& path,
                                 const std::string& header_token, const std::string& query_token,
                                 int& refusal) const {
  if (!host_allowed(host)) {
    refusal = 403;
    return false;
  }
  const bool authorised = path.starts_with("/ipc/")
                              ? same_secret(header_token, token_)
                              : path != "/events" || same_secret(query_token, token_);
  if (!authorised) refusal = 401;
  return authorised;
}

void BrowserServer::install_routes() {
  // Runs on the request head, before any body is read.
  server_->set_pre_routing_handler(
      [this](const httplib::Request& request, httplib::Response& response) {
        int refusal = 0;
        if (head_allowed(request.get_header_value("Host"), request.path,
                         request.get_header_value("X-Kalvento-Token"),
                         request.get_param_value("token"), refusal)) {
          return httplib::Server::HandlerResponse::Unhandled;
        }
        refuse(response, refusal, refusal == 403 ? "forbidden host" : "unauthorized");
        return httplib::Server::HandlerResponse::Handled;
      });

  server_->Post(R"(/ipc/(.*))", [this](const httplib::Request& request, httplib::Response& response,
                                       const httplib::ContentReader& read_content) {
    // A declared length is refused before a byte of the body is read; a body without one stops
    // being read at the limit.
    const std::uint64_t length = declared_length(request);
    if (length > max_body_bytes_) {
      refuse(response, 413, "payload too large");
      return;
    }
    std::string body;
    body.reserve(length);
    bool too_large = false;
    read_content([&](const char* data, std::size_t size) {
      too_large = body.size() + size > max_body_bytes_;
      if (!too_large) body.append(data, size);
      return !too_large;
    });
    if (too_large) {
      refuse(response, 413, "payload too large");
      return;
    }
    const std::string command = request.matches[1].str();
    nlohmann::json args = nlohmann::json::object();
    if (!body.empty()) {
      try {
        args = decode_call_json(body);
      } catch (const CallJsonError& error) {
        const auto& repeated = error.repeated_key_path();
        const std::string text = repeated.empty()
                                     ? std::string(error.what())
                                     : invalid_argument_text(command, repeated[0], error.what());
        response.set_content(dump({{"error", text}}), "application/json");
        return;
      }
      body = std::string();
    }
    std::promise<CommandReply> answer;
    auto answered = answer.get_future();
    handler_(command, std::move(args),
             [&answer](CommandReply reply) { answer.set_value(std::move(reply)); });
    const CommandReply reply = answered.get();
    const nlohmann::ordered_json body_json = reply.ok
                                                 ? nlohmann::ordered_json{{"ok", reply.value}}
                                                 : nlohmann::ordered_json{{"error", reply.error}};
    response.set_content(dump(body_json), "application/json");
  });

  server_->Get("/events", [this](const httplib::Request&, httplib::Response& response) {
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
      refuse(response, 404, "not found");
      return;
    }
    // The page is opened with the token in its address: it must not be kept, framed by another
    // page, or named to the sites it links to.
    if (asset->mime_type.starts_with("text/html")) {
      response.set_header("Cache-Control", "no-store");
      response.set_header("Referrer-Policy", "no-referrer");
      response.set_header("Content-Security-Policy", "frame-ancestors 'none'");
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
