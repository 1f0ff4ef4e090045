#include "fakes/fake_http_server.h"

#include <strings.h>

#include <stdexcept>

namespace kalvento::testing {

std::string RecordedRequest::header(const std::string& name) const {
  for (const auto& [key, value] : headers) {
    if (strcasecmp(key.c_str(), name.c_str()) == 0) return value;
  }
  return "<absent>";
}

FakeHttpServer::FakeHttpServer() {
  const auto handler = [this](const httplib::Request& request, httplib::Response& response) {
    handle(request, response);
  };
  server_.Get(".*", handler);
  server_.Post(".*", handler);
  server_.Put(".*", handler);
  server_.Patch(".*", handler);
  server_.Delete(".*", handler);
  port_ = server_.bind_to_any_port("127.0.0.1");
  if (port_ <= 0) throw std::runtime_error("the fake HTTP server found no port on 127.0.0.1");
  serving_ = std::thread([this] { server_.listen_after_bind(); });
  // stop() is a no-op until the server runs, and the destructor must not wait on it forever.
  while (!server_.is_running()) std::this_thread::yield();
}

FakeHttpServer::~FakeHttpServer() {
  server_.stop();
  serving_.join();
}

std::string FakeHttpServer::base_url() const { return "http://127.0.0.1:" + std::to_string(port_); }

void FakeHttpServer::reply_with(int status, std::string body,
                                std::multimap<std::string, std::string> headers) {
  const std::lock_guard lock(mutex_);
  reply_ = Reply{status, std::move(body), std::move(headers)};
}

void FakeHttpServer::reply_at(const std::string& path, int status, std::string body,
                              std::multimap<std::string, std::string> headers) {
  const std::lock_guard lock(mutex_);
  replies_at_[path] = Reply{status, std::move(body), std::move(headers)};
}

std::vector<RecordedRequest> FakeHttpServer::requests() const {
  const std::lock_guard lock(mutex_);
  return requests_;
}

void FakeHttpServer::handle(const httplib::Request& request, httplib::Response& response) {
  const std::lock_guard lock(mutex_);
  requests_.push_back(RecordedRequest{request.method,
                                      request.path,
                                      {request.headers.begin(), request.headers.end()},
                                      request.body,
                                      request.target});
  const auto own = replies_at_.find(request.path);
  const Reply& reply = own != replies_at_.end() ? own->second : reply_;
  response.status = reply.status;
  for (const auto& [name, value] : reply.headers) response.set_header(name, value);
  response.body = reply.body;
}

}  // namespace kalvento::testing
