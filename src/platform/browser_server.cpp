#include "platform/browser_server.h"

#include <fmt/format.h>
#include <httplib.h>
#include <openssl/crypto.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>

#include "platform/call_json.h"
#include "platform/call_memory.h"
#include "platform/freed_memory.h"
#include "platform/loopback_http_server.h"
#include "platform/request_head.h"
#include "platform/user_error.h"

namespace kalvento::platform {
namespace {

constexpr std::size_t kBacklogLimit = 256;
// A call this large (an image, a long list) leaves the allocator holding pages worth giving back.
constexpr std::size_t kLargeCallBytes = 8 * 1024 * 1024;
// How long an event stream waits for news before it looks whether its page is still there.
constexpr std::chrono::milliseconds kStreamCheck{250};

bool same_secret(const std::string& given, const std::string& expected) {
  return given.size() == expected.size() &&
         CRYPTO_memcmp(given.data(), expected.data(), given.size()) == 0;
}

std::string dump(const nlohmann::ordered_json& value) {
  return value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// Sends `bytes` as they are, `keep` holding whatever they live in. The library would otherwise
// compress every text answer for a client that offers Brotli, at its slowest setting, which on the
// loopback costs far more than it saves.
void send_as_is(httplib::Response& response, std::string_view bytes, const std::string& type,
                std::shared_ptr<const std::string> keep = nullptr) {
  response.set_content_provider(
      bytes.size(), type,
      [bytes, keep = std::move(keep)](std::size_t offset, std::size_t length,
                                      httplib::DataSink& sink) {
        return sink.write(bytes.data() + offset, length);
      });
}

void send_text(httplib::Response& response, std::string text, const std::string& type) {
  auto kept = std::make_shared<const std::string>(std::move(text));
  send_as_is(response, *kept, type, kept);
}

void refuse(httplib::Response& response, int status, const char* text) {
  response.status = status;
  send_text(response, text, "text/plain");
}

void answer_json(httplib::Response& response, const nlohmann::ordered_json& value) {
  send_text(response, dump(value), "application/json");
}

enum class CallText { Read, TooLarge, Broken, NoMemory };

// Reads a command's body into `body`. The head has been judged: a declared length is within the
// limit, and it is drawn from `memory` before anything is kept; chunks are drawn as the text grows
// and stop being read at the limit. A call that finds the memory full is still read to its end,
// keeping nothing, so that its page gets the answer and not a broken connection.
CallText read_call_text(const httplib::Request& request, const httplib::ContentReader& read_content,
                        std::size_t max_body_bytes, CallMemoryBudget::Share& memory,
                        std::string& body) {
  const auto declared = request.get_header_value<std::uint64_t>("Content-Length");
  bool memory_full = !memory.take(declared);
  if (!memory_full) body.reserve(declared);
  std::size_t received = 0;
  bool too_large = false;
  const bool complete = read_content([&](const char* data, std::size_t size) {
    received += size;
    too_large = received > max_body_bytes;
    if (too_large || memory_full) return !too_large;
    if (body.size() + size > body.capacity()) {
      const std::size_t grown = std::max(2 * body.capacity(), body.size() + size);
      memory_full = !memory.take(grown - body.capacity());
      if (memory_full) {
        std::string().swap(body);
        memory.give_back();
        return true;
      }
      body.reserve(grown);
    }
    body.append(data, size);
    return true;
  });
  if (too_large) return CallText::TooLarge;
  if (!complete) return CallText::Broken;
  return memory_full ? CallText::NoMemory : CallText::Read;
}

std::string format_event(const std::string& name, const nlohmann::ordered_json& payload) {
  return fmt::format("event: {}\ndata: {}\n\n", name, dump(payload));
}

}  // namespace

BrowserServer::BrowserServer(std::string token, ServerLimits limits, CallMemoryBudget& call_memory)
    : server_(std::make_unique<LoopbackHttpServer>(
          limits, [this](const RequestHead& head) { return judge(head); })),
      token_(std::move(token)),
      limits_(limits),
      call_memory_(call_memory) {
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

void BrowserServer::serve() { server_->serve(); }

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

HeadVerdict BrowserServer::judge(const RequestHead& head) const {
  using Route = HeadVerdict::Route;
  if (!host_allowed(head.host)) return HeadVerdict::refuse(403);
  if (head.path.starts_with("/ipc/")) {
    if (!same_secret(head.header_token, token_)) return HeadVerdict::refuse(401);
    if (head.method != "POST") return HeadVerdict::refuse(404);
    // Without a length or chunks the body would end only with the connection.
    if (!head.content_length && !head.chunked) return HeadVerdict::refuse(411);
    if (head.content_length.value_or(0) > limits_.max_body_bytes) {
      return HeadVerdict::refuse(413);
    }
    return HeadVerdict::go_to(Route::Request);
  }
  if (head.path == "/events") {
    if (!same_secret(head.query_token, token_)) return HeadVerdict::refuse(401);
    if (head.method != "GET") return HeadVerdict::refuse(404);
    return head.has_body() ? HeadVerdict::refuse(413) : HeadVerdict::go_to(Route::EventStream);
  }
  // Only the page's files remain, and nothing here takes a body.
  if (head.method != "GET" && head.method != "HEAD") return HeadVerdict::refuse(404);
  if (head.has_body()) return HeadVerdict::refuse(413);
  const EmbeddedAsset* asset = find_asset(head.path);
  if (asset == nullptr) return HeadVerdict::refuse(404);
  // The start page wears the running profile's theme, which a worker reads. Every other file
  // goes out as embedded, from where it lies: as stored to a client that takes Brotli, else as
  // decompressed once.
  if (asset->mime_type().starts_with("text/html")) return HeadVerdict::go_to(Route::Request);
  if (accepts_brotli(head.accept_encoding)) {
    return HeadVerdict::send({asset->compressed(), asset->mime_type(), "br"});
  }
  return HeadVerdict::send({asset->bytes(), asset->mime_type(), {}});
}

void BrowserServer::install_routes() {
  server_->Post(R"(/ipc/(.*))", [this](const httplib::Request& request, httplib::Response& response,
                                       const httplib::ContentReader& read_content) {
    // A large call's text and values are handed back to the system once it is answered, as
    // after an import; declared first and held by the answer too, the release runs after both
    // are gone.
    std::shared_ptr<FreedMemoryRelease> release;
    // The call's text holds its share of the calls' memory until it has been decoded, and as much
    // again for the reader: it builds each string in a buffer of its own that doubles as it grows,
    // so while a long string grows its old buffer, at most the text's size, is held beside the
    // new one, which the decoded values count.
    CallMemoryBudget::Share text_memory(call_memory_);
    std::string body;
    const CallText text =
        read_call_text(request, read_content, limits_.max_body_bytes, text_memory, body);
    if (text == CallText::TooLarge) return refuse(response, 413, "payload too large");
    // A body cut short or wrongly framed; one that stopped arriving in time is answered 408 by
    // the server, which keeps the time.
    if (text == CallText::Broken) return refuse(response, 400, "bad request");
    if (text == CallText::NoMemory) return answer_json(response, {{"error", kCallMemoryFull}});
    if (body.size() >= kLargeCallBytes) release = std::make_shared<FreedMemoryRelease>();
    const std::string command = request.matches[1].str();
    nlohmann::json args = nlohmann::json::object();
    if (!body.empty()) {
      if (!text_memory.take(body.size())) {
        return answer_json(response, {{"error", kCallMemoryFull}});
      }
      try {
        args = decode_call_json(body, call_memory_);
      } catch (const CallJsonError& error) {
        const auto& repeated = error.repeated_key_path();
        const std::string error_text =
            repeated.empty() ? std::string(error.what())
                             : invalid_argument_text(command, repeated[0], error.what());
        return answer_json(response, {{"error", error_text}});
      }
      std::string().swap(body);
      text_memory.give_back();
    }
    // The command runs on the command threads; its answer goes out when it ends, and this thread
    // is free for the next request meanwhile.
    handler_(command, std::move(args),
             [answer = server_->answer_later(), release](const CommandReply& reply) {
               answer->send("application/json",
                            dump(reply.ok ? nlohmann::ordered_json{{"ok", reply.value}}
                                          : nlohmann::ordered_json{{"error", reply.error}}));
             });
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
          subscriber->ready.wait_for(lock, kStreamCheck,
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

  // The start page, the one file whose bytes differ per request.
  server_->Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
    std::optional<PageFile> file = find_page_file(request.path, theme_);
    if (!file) return refuse(response, 404, "not found");
    // The page is opened with the token in its address: it must not be kept, framed by another
    // page, or named to the sites it links to.
    response.set_header("Cache-Control", "no-store");
    response.set_header("Referrer-Policy", "no-referrer");
    response.set_header("Content-Security-Policy", "frame-ancestors 'none'");
    if (file->themed) return send_text(response, std::move(*file->themed), file->mime_type());
    send_as_is(response, file->asset->bytes(), file->mime_type());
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
